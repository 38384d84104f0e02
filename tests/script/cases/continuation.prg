* A ';' at the end of a line continues the statement on the next, as long calls are written
? "one", ;
  "two"   && a statement of two lines
? "a" + ;  // a comment may follow the ';'
  "b" + ;
  "c"
PRNT(0, 0, ;
     "joined", 0x1E)
? LEN(SAVESCREEN(0, 0, ;
                 0, 5))
* An error in a statement of several lines names the line and column where it is
? 1 + ;
  "x"
