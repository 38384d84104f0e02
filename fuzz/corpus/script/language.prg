* every kind of statement and expression
a := 1 + 2 * 3 - (4 / 2)
b := -a
s := "single" + 'double' + UPPER("up") + LOWER("DOWN")
arr := {1, "a", NIL, .T., .F., {2, {3}}, STOD("20240229")}
? a, b, s, arr, LEN(arr), LEN(s)
? STR(3.14159, 6, 2), STR(-1), SUBSTR("abcdef", 2, 3), LTRIM("  x"), RTRIM("y  "), ALLTRIM("  z  ")
? VIDEOMODE(), VIDEOMODE(7), VIDEOMODE()
PRNT(0, 0, "mono", 0x70)
? VIDEOMODE(3)
r := PRNT(1, 1, "by ref", 7)
x := "text"
PRNT(2, 2, @x, 7)
? TAKEOUT(@x, "e", 1), BIGELEM(@arr), r
IMBOX(1, 1, 1, 5,, 2)
ATT(1, 1,, 3)
