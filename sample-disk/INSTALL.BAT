INSTALL.BAT: placeholder file of the FolioKeeperSuite 3 demo disk, made for fk3-install.
It holds no part of any real product.
INSTALL.BAT line 00000: filler text so the copy has something to move.
INSTALL.BA