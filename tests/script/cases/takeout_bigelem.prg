* TAKEOUT and BIGELEM give values, not pictures: every field of a record, past the end, and the
* longest character element of arrays, by value and by reference.
rec := "4711;Widget, blue;12.50;;Acme"
? TAKEOUT(rec, ";", 1), TAKEOUT(rec, ";", 2), TAKEOUT(rec, ";", 3)
? TAKEOUT(rec, ";", 4), TAKEOUT(rec, ";", 5), TAKEOUT(rec, ";", 6), TAKEOUT(rec, ";", 0)
? TAKEOUT("x;y;z", ";,", 2), TAKEOUT("x;y;z", "", 1), TAKEOUT("x;y;z", "", 2), TAKEOUT(42, ",", 1)
? LEN(TAKEOUT(REPLICATE("a", 5000) + ",b", ",", 1))
items := {"ab", "hello ", 12345678, {"nested!"}, STOD("20261222"), .T.}
? BIGELEM(items), BIGELEM(@items), BIGELEM("a string"), BIGELEM(), BIGELEM({})
? BIGELEM({REPLICATE("x", 40000), "y"})
