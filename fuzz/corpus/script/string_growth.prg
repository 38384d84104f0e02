s := REPLICATE("ab", 300000)
t := s + s
u := SUBSTR(t + t, 5, 100000)
? LEN(u), LEN(SPACE(70000))
