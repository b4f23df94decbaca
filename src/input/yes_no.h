#pragma once

#include <cstdint>
#include <string>

#include "pc/machine.h"

namespace input {

// Draws Prompt at (Row, Col) through the BIOS, shows Answer's letter behind
// it, reads one key and reports it in ScanCode; Answer becomes "Y" or "N"
// for a yes or no key.
void AskYesNo(pc::Machine& machine, std::string& Answer, const std::string& Prompt,
              std::int16_t& ScanCode, std::int16_t PromptAttr, std::int16_t AnswerAttr,
              std::int16_t Row, std::int16_t Col);

}  // namespace input
