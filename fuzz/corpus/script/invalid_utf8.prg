? "code page 437 bytes: им╩"
