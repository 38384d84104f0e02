* @name passes the variable itself; the callee reads through to its value.
row := 1
text := "by reference"
PRNT(@row, 2, @text, 0x0F)
? LEN(@text), UPPER(@text)
copy := text
text := "changed"
? copy, text
