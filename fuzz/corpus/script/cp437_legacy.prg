* a legacy file read with --cp437
PRNT(0, 0, "имм╩", 7)
? LEN("имм╩")
