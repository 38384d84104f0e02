* BIGELEM: the length of the longest string in an array. Each line shows a call and its result.
names := {"Ribbon", "Diskettes 3½", "Toner", 12345678, {"a nested string, not counted"}}
? 'BIGELEM(names)                 ', BIGELEM(names)
? 'BIGELEM(@names)                ', BIGELEM(@names)
? 'BIGELEM({"ab", "abcd "})       ', BIGELEM({"ab", "abcd "})
? 'BIGELEM({"", "", 7, .T., NIL}) ', BIGELEM({"", "", 7, .T., NIL})
? 'BIGELEM({})                    ', BIGELEM({})
? 'BIGELEM("0123456789")          ', BIGELEM("0123456789")
? 'BIGELEM()                      ', BIGELEM()
? 'BIGELEM({SPACE(40000)})        ', BIGELEM({SPACE(40000)})
