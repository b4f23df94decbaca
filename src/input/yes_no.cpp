/*
 * Puts a question on the active text page and returns after a single key, whatever it is. The
 * prompt is drawn cell by cell, the answer letter goes in the cell behind it, and only a Y or N
 * key replaces that letter.
 */
#include "input/yes_no.h"

#include "pc/requests.h"
#include "screen/bios_requests.h"

namespace input {

namespace bios = screen::bios;

namespace {

constexpr std::uint8_t kYes = 'Y';
constexpr std::uint8_t kNo = 'N';

std::uint8_t answerLetter(const std::string& Answer) {
  // An empty Answer breaks the caller's side of the contract; show a blank
  // instead of reading past it.
  return Answer.empty() ? ' ' : static_cast<std::uint8_t>(Answer[0]);
}

}  // namespace

void AskYesNo(pc::Machine& machine, std::string& Answer, const std::string& Prompt,
              std::int16_t& ScanCode, std::int16_t PromptAttr, std::int16_t AnswerAttr,
              std::int16_t Row, std::int16_t Col) {
  // Read before the shape is changed below, so the last call can put it back.
  const std::uint16_t foundShape = bios::ReadCursor(machine, 0).shape;
  const bios::VideoMode video = bios::ReadVideoMode(machine);
  const std::uint8_t page = video.activePage;
  const auto row = static_cast<std::uint8_t>(Row - 1);
  const auto promptAttr = static_cast<std::uint8_t>(PromptAttr);

  // Each character moves the column on, so after the loop it is the answer's cell; an empty Prompt
  // leaves it at Col - 1.
  auto column = static_cast<std::uint8_t>(Col - 1);
  for (const char character : Prompt) {
    bios::SetCursorPosition(machine, page, row, column++);
    bios::WriteCharAtCursor(machine, page, static_cast<std::uint8_t>(character), promptAttr);
  }

  bios::SetCursorShape(machine, video.mode == pc::video_mode::monochromeText ? 0x0C0D : 0x0607);
  bios::SetCursorPosition(machine, page, row, column);
  bios::WriteCharAtCursor(machine, page, answerLetter(Answer),
                          static_cast<std::uint8_t>(AnswerAttr));

  const pc::KeyStroke key = bios::ReadKey(machine);
  // Clearing bits 5 and 7 folds lower case onto upper case.
  const auto masked = static_cast<std::uint8_t>(key.character & 0x5F);
  if (masked == kYes || masked == kNo) {
    if (!Answer.empty()) Answer[0] = static_cast<char>(masked);
    ScanCode = masked;
  } else if (masked == 0) {
    // A space lands here as well as character 0, because 20h & 5Fh is 0.
    ScanCode = static_cast<std::int16_t>(-key.scan);
  } else {
    // Other keys are reported masked: '1' (31h) gives 11h, or 17, while Enter stays 13 and Escape
    // 27.
    ScanCode = masked;
  }

  // No cursor move is needed, as it still stands on the answer's cell.
  bios::WriteCharAtCursor(machine, page, answerLetter(Answer), promptAttr);
  bios::SetCursorShape(machine, foundShape);
}

}  // namespace input
