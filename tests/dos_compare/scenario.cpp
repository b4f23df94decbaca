/*
 * Gives each Medium its short name; a value outside the enum passes the switch and yields "?".
 */
#include "dos_compare/scenario.h"

namespace dos_compare {

const char* mediumName(Medium medium) {
  switch (medium) {
    case Medium::directory:
      return "dir";
    case Medium::readOnlyDirectory:
      return "ro-dir";
    case Medium::floppy:
      return "fat12";
    case Medium::smallFloppy:
      return "fat12-160k";
    case Medium::hardDisk:
      return "fat16";
  }
  return "?";
}

}  // namespace dos_compare
