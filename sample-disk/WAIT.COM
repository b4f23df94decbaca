WAIT.COM: placeholder file of the FolioKeeperSuite 3 demo disk, made for fk3-install.
It holds n