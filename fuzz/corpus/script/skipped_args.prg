* A left-out argument passes NIL and still counts.
? SUBSTR("scrfx", 2,)        && three arguments, the count left out: to the end
? STR(42,,)                  && default width 10
PRNT(0,, "column NIL reads as 0", 7)
? VIDEOMODE(,)               && two arguments where at most one is taken
