* --frames keeps every pause, those of no counting steps too: IMBOX at delay 0 still pauses
* after every cell it restores. 2 rows x 2 columns: both rows, then both columns: 8 frames,
* each of 0 steps.
PRNT(5, 20, "ab", 0x1E)
PRNT(6, 20, "cd", 0x2E)
saved := SAVESCREEN(5, 20, 6, 21)
ATT(5, 20, 6, 21, 0x70, " ")
IMBOX(5, 20, 6, 21, saved, 0)
