* --dump and --text together: the page goes to the dump file and is printed as text too
PRNT(0, 0, "both", 0x1E)
