* How ? shows each kind of value.
? 3, -1, -0, 65536, 0x1F, 1.9, 1/3, 0.1 + 0.2
? "raw", 'single', "", NIL, .T., .F., .t.
? STOD("20261222"), STOD("")
? {1, "two", {3, {}}, NIL, .F.}
?
? 1 + 2 * 3, (1 + 2) * 3, -(2 - 5), 7 / 2, "con" + "cat"
