? "never printed: nothing runs when the script does not parse"
x := (1 + 2
? x
