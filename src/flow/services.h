#pragma once

#include "dos/dos_services.h"
#include "input/field_editor.h"
#include "pc/machine.h"
#include "screen/console.h"
#include "screen/video.h"

namespace flow {

// The program's services as main composed them on one Machine.
struct Services {
  pc::Machine& machine;
  screen::Console& console;
  screen::Video& video;
  input::FieldEditor& editor;
  dos::DosServices& dos;
};

}  // namespace flow
