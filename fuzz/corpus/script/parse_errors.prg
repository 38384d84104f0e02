PRNT(1, 1, "unterminated, 7)
? {1, 2
x := 
? y
FOO(1)
)(
