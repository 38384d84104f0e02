? "before"
x := 1 / 0
? "never"
