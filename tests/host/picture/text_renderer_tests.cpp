/*
 * Checks the steps between a text screen and its picture without a running machine: attribute to
 * ink, cursor shape to scan lines, adapter name to look, cells to dots, and native picture to
 * scaled one. Snapshots are filled by hand, and the pictures hold palette numbers rather than RGB.
 * The look found by adapterLook links the steps: it gives the cursor its box and goes to
 * renderText with the screen, whose picture scaled then enlarges.
 */
#include "host/picture/text_renderer.h"

#include <gtest/gtest.h>

#include "host/picture/font.h"
#include "host/picture/scaling.h"
#include "pc/bios/display_config.h"

namespace host::picture {
namespace {

TEST(CellInk, ColourAndMonochromeAttributes) {
  struct Case {
    std::uint8_t attribute;
    bool monochrome;
    BlinkPhase phase;
    // Foreground, background, and whether the cell is underlined, as monochrome 01h and 09h are.
    CellInk ink;
  };
  using enum BlinkPhase;
  // Bit 7 is blink, not a brighter background: 9Eh is 14 on 1, and in the hidden phase the
  // foreground becomes the background, 1 on 1. On monochrome the colour bits mostly collapse: 1Fh
  // is 15 on 0, 70h is reversed, and 00h and 08h are blank. A hidden 81h loses its underline too,
  // which would otherwise go on showing.
  const Case cases[] = {
      {.attribute = 0x1E, .monochrome = false, .phase = Visible, .ink = {14, 1, false}},
      {.attribute = 0x6F, .monochrome = false, .phase = Visible, .ink = {15, 6, false}},
      {.attribute = 0x9E, .monochrome = false, .phase = Visible, .ink = {14, 1, false}},
      {.attribute = 0x9E, .monochrome = false, .phase = Hidden, .ink = {1, 1, false}},
      {.attribute = 0x1E, .monochrome = false, .phase = Hidden, .ink = {14, 1, false}},
      {.attribute = 0x07, .monochrome = true, .phase = Visible, .ink = {7, 0, false}},
      {.attribute = 0x0F, .monochrome = true, .phase = Visible, .ink = {15, 0, false}},
      {.attribute = 0x01, .monochrome = true, .phase = Visible, .ink = {7, 0, true}},
      {.attribute = 0x09, .monochrome = true, .phase = Visible, .ink = {15, 0, true}},
      {.attribute = 0x70, .monochrome = true, .phase = Visible, .ink = {0, 7, false}},
      {.attribute = 0x00, .monochrome = true, .phase = Visible, .ink = {0, 0, false}},
      {.attribute = 0x08, .monochrome = true, .phase = Visible, .ink = {0, 0, false}},
      {.attribute = 0x1F, .monochrome = true, .phase = Visible, .ink = {15, 0, false}},
      {.attribute = 0x81, .monochrome = true, .phase = Hidden, .ink = {0, 0, false}},
      {.attribute = 0xF0, .monochrome = true, .phase = Hidden, .ink = {7, 7, false}},
  };
  for (const Case& c : cases) {
    // The attribute is cast to int because a std::uint8_t would be printed as a character.
    EXPECT_EQ(inkOf(c.attribute, c.monochrome, c.phase), c.ink)
        << std::hex << int(c.attribute) << (c.monochrome ? " mono" : " colour")
        << (c.phase == Hidden ? " hidden" : "");
  }
}

TEST(CursorLines, ShapesOnEachBox) {
  struct Case {
    const char* adapter;
    std::uint16_t shape;
    std::optional<pc::bios::CursorLines> lines;
  };
  // In the stretched cases line n becomes 2n + 1, so 3 to 7 gives 7 to 15, but 6 to 7 stays two
  // lines high, as 14 to 15. An end below the box is cut off: 0D1Fh ends at 15. No lines are
  // expected when the start has bit 20h, lies after the end (0706h), or lies below the box (0A0Ch
  // on 8 lines).
  const Case cases[] = {
      {.adapter = "cga", .shape = 0x0607, .lines = pc::bios::CursorLines{6, 7}},
      {.adapter = "cga", .shape = 0x0007, .lines = pc::bios::CursorLines{0, 7}},
      // The EGA draws the lines it is given, high in its 14-line box.
      {.adapter = "ega", .shape = 0x0607, .lines = pc::bios::CursorLines{6, 7}},
      {.adapter = "mda", .shape = 0x0B0C, .lines = pc::bios::CursorLines{11, 12}},
      {.adapter = "mda", .shape = 0x060D, .lines = pc::bios::CursorLines{6, 13}},
      // The VGA and MCGA map an 8-line shape onto 16 lines.
      {.adapter = "vga", .shape = 0x0607, .lines = pc::bios::CursorLines{14, 15}},
      {.adapter = "mcga", .shape = 0x0307, .lines = pc::bios::CursorLines{7, 15}},
      {.adapter = "vga", .shape = 0x0000, .lines = pc::bios::CursorLines{1, 1}},
      {.adapter = "vga-mono", .shape = 0x0B0C, .lines = pc::bios::CursorLines{11, 12}},
      {.adapter = "vga", .shape = 0x0D1F, .lines = pc::bios::CursorLines{13, 15}},
      {.adapter = "vga", .shape = 0x2607, .lines = std::nullopt},
      {.adapter = "cga", .shape = 0x0706, .lines = std::nullopt},
      {.adapter = "cga", .shape = 0x0A0C, .lines = std::nullopt},
  };
  for (const Case& c : cases) {
    pc::bios::CursorSnapshot cursor;
    cursor.shape = c.shape;
    // Both fields are set from the same shape, so 2607h reaches linesOn as a cursor that is not
    // visible.
    cursor.visible = pc::bios::TextScreen::shapeVisible(c.shape);
    EXPECT_EQ(cursor.linesOn(adapterLook(c.adapter).value().box()), c.lines)
        << c.adapter << " " << std::hex << c.shape;
  }
}

// Walks the BIOS's own list of presets, so a preset added without a look fails here. An unknown
// name must give an empty result.
TEST(AdapterLook, EveryAdapterHasOneAtItsNativeResolution) {
  for (std::string_view name : pc::bios::displayPresetNames()) {
    EXPECT_TRUE(adapterLook(name)) << name;
  }
  EXPECT_FALSE(adapterLook("tandy"));
}

TEST(TextRenderer, NinthDotRepeatsOnlyTheLineDrawingCharacters) {
  pc::bios::ScreenSnapshot screen;
  for (auto& row : screen.characters) row.fill(0x20);
  for (auto& row : screen.attributes) row.fill(0x07);
  screen.characters[0][0] = 0xC4;  // ─, first of the repeating ones is C0h
  screen.characters[0][1] = 0xB3;  // │ stops short of the ninth
  screen.characters[0][2] = 0xDF;  // ▀, the last that repeats
  screen.characters[0][3] = 0xE0;  // α
  screen.characters[0][4] = 0xDB;  // █
  const AdapterLook look = adapterLook("vga").value();
  const Picture picture = renderText(screen, look);
  const Font& font = fontOfHeight(16);
  for (int cell = 0; cell < 5; ++cell) {
    const std::uint8_t character = screen.characters[0][cell];
    const bool repeats = character >= 0xC0 && character <= 0xDF;
    for (int line = 0; line < 16; ++line) {
      // Bit 0 is the eighth dot, the one a repeating character copies into the ninth.
      const bool eighth = (font.row(character, line) & 1) != 0;
      // The ninth dot of a box is at x = cell * 9 + 8, so 8 for the first cell and 44 for the
      // fifth. For characters outside C0h to DFh it must stay background even where the eighth dot
      // is set.
      EXPECT_EQ(picture.at(cell * 9 + 8, line), repeats && eighth ? 7 : 0)
          << std::hex << int(character) << " line " << std::dec << line;
    }
  }
  EXPECT_EQ(picture.at(4 * 9 + 8, 0), 7);  // the full block fills all nine
}

TEST(Scaling, FactorsAndTheFourByThreeFrame) {
  struct Case {
    const char* adapter;
    int factor;
    Aspect aspect;
    int width, height;
  };
  // FourByThree keeps the scaled width and takes three quarters of it as height: ega times 3 is
  // 1920 wide, hence 1440 high.
  const Case cases[] = {
      {.adapter = "vga", .factor = 1, .aspect = Aspect::Native, .width = 720, .height = 400},
      {.adapter = "vga", .factor = 2, .aspect = Aspect::Native, .width = 1440, .height = 800},
      {.adapter = "vga", .factor = 1, .aspect = Aspect::FourByThree, .width = 720, .height = 540},
      {.adapter = "cga", .factor = 1, .aspect = Aspect::FourByThree, .width = 640, .height = 480},
      {.adapter = "ega", .factor = 3, .aspect = Aspect::FourByThree, .width = 1920, .height = 1440},
      {.adapter = "mda", .factor = 1, .aspect = Aspect::Native, .width = 720, .height = 350},
  };
  pc::bios::ScreenSnapshot screen;
  for (auto& row : screen.characters) row.fill(0xDB);
  // Only the bottom row gets colour 14. The others keep the snapshot's default attributes and are
  // expected in colour 0, so the edge between rows 23 and 24 can be seen.
  for (int column = 0; column < 80; ++column) screen.attributes[24][column] = 0x0E;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    const AdapterLook look = adapterLook(c.adapter).value();
    const Picture native = renderText(screen, look);
    const Picture picture = scaled(native, c.factor, c.aspect);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    // Must hold before at() reads pixels by position.
    ASSERT_EQ(picture.pixels.size(), static_cast<std::size_t>(c.width) * c.height);
    // The last row of boxes stays at the bottom, as tall as its share.
    EXPECT_EQ(picture.at(c.width - 1, c.height - 1), 14);
    EXPECT_EQ(picture.at(c.width - 1, (c.height * 24 + 24) / 25), 14);
    EXPECT_EQ(picture.at(0, c.height * 24 / 25 - 1), 0);
  }
}

}  // namespace
}  // namespace host::picture
