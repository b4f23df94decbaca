/*
 * Checks the three layers against renderText, the renderer that also draws them. Laying the layers
 * on one another must give the whole picture, and the base alone must give the picture with
 * blinking characters hidden and no cursor. The other tests cover upper layers with nothing to
 * show, and the result of update, which tells whether the screen differed from the last one drawn.
 */
#include "screen_layers.h"

#include <gtest/gtest.h>

#include "host/picture/picture.h"
#include "host/picture/text_renderer.h"

namespace web {
namespace {

// A screen with a blinking character, a steady one and the cursor on a
// third cell, in colour.
pc::bios::ScreenSnapshot sampleScreen() {
  pc::bios::ScreenSnapshot screen;
  screen.mode = 3;
  // Blank cells in 0x07 everywhere else, so that only the cells set below can put anything in the
  // upper layers.
  for (auto& row : screen.characters) row.fill(' ');
  for (auto& row : screen.attributes) row.fill(0x07);
  screen.characters[0][0] = 'B';
  screen.attributes[0][0] = 0x9E;  // blinking yellow on blue
  screen.characters[0][1] = 'S';
  // The same colours as the cell before with bit 7 clear: 0x9E is 0x80 + 0x1E. Only the first cell
  // may therefore reach the blink layer.
  screen.attributes[0][1] = 0x1E;
  screen.cursor = {3, 5, 0x0607, true};
  return screen;
}

// The layers laid on one another, as the page shows them with both upper
// ones in their visible phase.
std::vector<std::uint8_t> composite(const ScreenLayers& layers) {
  std::vector<std::uint8_t> out = layers.base();
  for (const auto* layer : {&layers.blink(), &layers.cursor()}) {
    for (std::size_t i = 0; i < out.size(); i += 4) {
      // Alpha is either 0 or 0xFF, so an upper pixel replaces the one below whole and no blending
      // is needed.
      if ((*layer)[i + 3] != 0) std::copy_n(layer->begin() + i, 4, out.begin() + i);
    }
  }
  return out;
}

// Turns palette indexes into the layers' byte order, fully opaque, so that a rendered picture
// compares byte for byte with base() or the composite.
std::vector<std::uint8_t> rgba(const host::picture::Picture& picture) {
  std::vector<std::uint8_t> out;
  for (const std::uint8_t index : picture.pixels) {
    const auto colour = host::picture::kPalette[index];
    out.insert(out.end(), {colour.red, colour.green, colour.blue, 0xFF});
  }
  return out;
}

bool anyOpaque(const std::vector<std::uint8_t>& layer) {
  // Starts at byte 3 and steps by 4, which visits just the alpha bytes.
  for (std::size_t i = 3; i < layer.size(); i += 4) {
    if (layer[i] != 0) return true;
  }
  return false;
}

TEST(ScreenLayers, AllShownTheyAreThePictureOfTheScreenshots) {
  for (const char* adapter : {"vga", "mda", "cga"}) {
    const auto look = host::picture::adapterLook(adapter).value();
    pc::bios::ScreenSnapshot screen = sampleScreen();
    // The MDA's text mode is 7; mode 3 is a colour mode.
    if (std::string_view(adapter) == "mda") screen.mode = 7;
    ScreenLayers layers(look);
    ASSERT_TRUE(layers.update(screen));
    EXPECT_TRUE(layers.blinkShown()) << adapter;
    EXPECT_TRUE(layers.cursorShown()) << adapter;
    EXPECT_EQ(composite(layers), rgba(host::picture::renderText(screen, look))) << adapter;
    // The base shows the blinking cell in its hidden phase and no cursor.
    pc::bios::ScreenSnapshot still = screen;
    still.cursor.visible = false;
    EXPECT_EQ(layers.base(),
              rgba(host::picture::renderText(still, look, host::picture::BlinkPhase::Hidden)))
        << adapter;
  }
}

TEST(ScreenLayers, UpperLayersAreEmptyWithoutBlinkOrCursor) {
  const auto look = host::picture::adapterLook("vga").value();
  pc::bios::ScreenSnapshot screen = sampleScreen();
  // Clears the blink bit and keeps the colours, so that no cell of the screen blinks any more.
  screen.attributes[0][0] = 0x1E;
  screen.cursor.visible = false;
  ScreenLayers layers(look);
  layers.update(screen);
  EXPECT_FALSE(anyOpaque(layers.blink()));
  EXPECT_FALSE(anyOpaque(layers.cursor()));
  EXPECT_FALSE(layers.blinkShown());
  EXPECT_FALSE(layers.cursorShown());
  // Only the cursor's visibility changes here, so this also shows that update notices it:
  // otherwise the layers would stay as they were.
  screen.cursor.visible = true;
  layers.update(screen);
  EXPECT_FALSE(layers.blinkShown());
  EXPECT_TRUE(layers.cursorShown());
  EXPECT_TRUE(anyOpaque(layers.cursor()));
}

TEST(ScreenLayers, DrawAgainOnlyWhenTheScreenChanged) {
  ScreenLayers layers(host::picture::adapterLook("ega").value());
  pc::bios::ScreenSnapshot screen = sampleScreen();
  EXPECT_TRUE(layers.update(screen));
  EXPECT_FALSE(layers.update(screen));
  screen.cursor.column = 6;
  EXPECT_TRUE(layers.update(screen));
  // The last cell of the 80 by 25 screen, which shows that the comparison reaches the end of the
  // attributes.
  screen.attributes[24][79] = 0x70;
  EXPECT_TRUE(layers.update(screen));
  EXPECT_EQ(layers.screen().attributes[24][79], 0x70);
}

}  // namespace
}  // namespace web
