#pragma once

#include <string>

struct VTerm;
struct VTermScreen;

namespace bench {

// What a terminal would show after the bytes fed to it: libvterm plays the
// terminal, so "the screen is complete" can be judged on cells rather than
// on guesses about escape sequences.
class VtermScreen {
 public:
  VtermScreen(int rows, int columns);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(const std::string& bytes);
  // Row `row` (1-based) as UTF-8, every column, empty cells as blanks.
  std::string row(int row) const;

 private:
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int columns_ = 0;
};

}  // namespace bench
