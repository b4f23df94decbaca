#pragma once

// The BIOS data area is the machine's (pc/bios_data_area.h), read by the
// program as well as written by the BIOS; this name stays for the text
// screen reader, which includes it.
#include "pc/bios_data_area.h"
