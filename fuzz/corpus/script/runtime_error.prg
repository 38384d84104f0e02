? "printed before the error"
PRNT(0, 0, "no dump and no page after a runtime error", 7)
s := SAVESCREEN(0, 0, 0, 9)
RESTSCREEN(0, 0, 0, 8, s)
? "never printed"
