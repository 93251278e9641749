#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "machine/renderer.h"
#include "tests/test_machine.h"
#include "viewer/adapters/adapters.h"
#include "viewer/display_modes.h"

namespace {

// Fills both EGA pages, all planes, with FFh through the default write state.
void fill_ega(Machine& m) {
  for (uint32_t a = 0; a < 0x10000; ++a) m.write_byte(0xA000, static_cast<uint16_t>(a), 0xFF);
}

TEST(EgaDisplay, ShowsThePageAndBlanksTheOtherPagesViewport) {
  for (const int16_t page : {0, 1}) {
    SCOPED_TRACE(page);
    zel_test::TestMachine t;
    Machine& m = t.machine;
    zel::initgraphics(1);
    fill_ega(m);
    zel::EGAdisplay(page);
    EXPECT_EQ(m.video.active_page, page);
    const uint16_t shown = page == 0 ? 0x0000 : 0x8000;
    const uint16_t other = page == 0 ? 0x8000 : 0x0000;
    for (int a = 0; a < 0x8000; ++a) {
      const bool viewport = a < 28000 && a % 80 >= 20;
      ASSERT_EQ(m.ega.planes_at(static_cast<uint16_t>(other + a)), viewport ? 0u : 0xFFFFFFFFu)
          << "other page byte " << a;
      ASSERT_EQ(m.ega.planes_at(static_cast<uint16_t>(shown + a)), 0xFFFFFFFFu)
          << "shown page byte " << a;
    }
  }
}

TEST(EgaDraw, DrawsOnThePageOfItsArgumentInItsColour) {
  zel_test::TestMachine t;
  zel::initgraphics(1);
  zel::EGAdraw(160, 0, 167, 0, 5, 0);
  zel::EGAdraw(160, 1, 167, 1, 10, 1);
  const Ega& ega = t.machine.ega;
  EXPECT_EQ(ega.planes_at(20), 0x00FF00FFu);
  EXPECT_EQ(ega.planes_at(0x8000 + 100), 0xFF00FF00u);
  EXPECT_EQ(ega.planes_at(0x8000 + 20), 0u);
  EXPECT_EQ(ega.planes_at(100), 0u);
}

TEST(GraphicsMode, EntersAndLeavesTheModeOfEachNumber) {
  struct Case {
    int16_t mode;
    uint8_t video_mode;
  };
  for (const Case& c : {Case{1, 0x10}, Case{2, 0x06}, Case{3, 0x04}}) {
    SCOPED_TRACE(c.mode);
    zel_test::TestMachine t;
    Machine& m = t.machine;
    m.video.active_page = 3;
    m.colour.bytes[100] = 0x55;
    m.out_word(0x3C4, 0x0302);
    zel::initgraphics(c.mode);
    EXPECT_EQ(m.video.mode, c.video_mode);
    EXPECT_EQ(m.video.active_page, 0);
    if (c.mode == 1) {
      EXPECT_EQ(m.ega.map_mask(), 0x0F);
    } else {
      EXPECT_EQ(m.colour.bytes[100], 0);
    }
    zel::exitgraphics(c.mode);
    EXPECT_EQ(m.video.mode, 0x03);
  }
}

TEST(GraphicsMode, OtherNumbersEnterNothingAndLeaveToTextMode) {
  for (const int16_t mode : {0, 5, -1}) {
    SCOPED_TRACE(mode);
    zel_test::TestMachine t;
    Machine& m = t.machine;
    const uint64_t generation = m.generation;
    zel::initgraphics(mode);
    EXPECT_EQ(m.generation, generation);
    EXPECT_EQ(m.video.mode, 0x03);
    zel::initgraphics(2);
    zel::exitgraphics(mode);
    EXPECT_EQ(m.video.mode, 0x03);
  }
}

// A frame through the routine slots and the display renderer, as a person would see it.
TEST(AdapterFrames, EgaShowsEachFrameOnItsPage) {
  zel_test::TestMachine t;
  zel::gmode(1);
  zel::initgraphics(1);
  zel::DRAW(160, 0, 639, 349, 12, 0);
  zel::DRAW(400, 100, 400, 200, 9, 0);
  zel::DISPLAY(0);
  Image image = render_display(t.machine);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 350);
  EXPECT_EQ(image.at(160, 0), 0xFF5555u);
  EXPECT_EQ(image.at(639, 349), 0xFF5555u);
  EXPECT_EQ(image.at(400, 150), 0x5555FFu);
  EXPECT_EQ(image.at(401, 150), 0x000000u);
  zel::DRAW(160, 349, 639, 0, 2, 1);
  zel::DISPLAY(1);
  image = render_display(t.machine);
  EXPECT_EQ(image.at(160, 349), 0x00AA00u);
  EXPECT_EQ(image.at(160, 0), 0x000000u);
  EXPECT_EQ(image.at(400, 150), 0x000000u);
}

TEST(AdapterFrames, CgaHighResolutionShowsTheBufferRightOfTheStrip) {
  zel_test::TestMachine t;
  std::memset(zel::scrnbuff, 0, sizeof zel::scrnbuff);
  zel::gmode(2);
  zel::initgraphics(2);
  zel::DRAW(0, 0, 479, 199, 1, 0);
  zel::DRAW(0, 199, 480, 199, 1, 0);
  zel::DISPLAY(0);
  const Image image = render_display(t.machine);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 200);
  EXPECT_EQ(image.at(160, 0), 0xFFFFFFu);
  EXPECT_EQ(image.at(639, 199), 0xFFFFFFu);
  EXPECT_EQ(image.at(160, 199), 0xFFFFFFu);
  EXPECT_EQ(image.at(159, 0), 0x000000u);
  EXPECT_EQ(image.at(160, 1), 0x000000u);
}

TEST(AdapterFrames, CgaLowResolutionShowsItsColoursRightOfTheStrip) {
  zel_test::TestMachine t;
  std::memset(zel::scrnbuff, 0, sizeof zel::scrnbuff);
  zel::gmode(3);
  zel::initgraphics(3);
  zel::DRAW(0, 0, 240, 0, 3, 0);
  zel::DRAW(0, 199, 239, 199, 1, 0);
  zel::DRAW(100, 50, 100, 200, 2, 0);
  zel::DISPLAY(0);
  const Image image = render_display(t.machine);
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  EXPECT_EQ(image.at(80, 0), 0xFFFFFFu);
  EXPECT_EQ(image.at(319, 0), 0xFFFFFFu);
  EXPECT_EQ(image.at(79, 0), 0x000000u);
  EXPECT_EQ(image.at(80, 199), 0x55FFFFu);
  EXPECT_EQ(image.at(180, 199), 0xFFFFFFu);
  EXPECT_EQ(image.at(180, 100), 0xFF55FFu);
}

TEST(AdapterFrames, HerculesShowsTheFrameOnceItsDisplayHasRun) {
  zel_test::TestMachine t;
  zel::gmode(4);
  zel::initgraphics(4);
  zel::DRAW(180, 1, 719, 347, 1, 0);
  Image image = render_display(t.machine);
  ASSERT_EQ(image.width, 720);
  ASSERT_EQ(image.height, 348);
  EXPECT_EQ(image.at(180, 1), 0x000000u);
  zel::DISPLAY(0);
  image = render_display(t.machine);
  EXPECT_EQ(image.at(180, 1), 0xFFFFFFu);
  EXPECT_EQ(image.at(719, 347), 0xFFFFFFu);
  EXPECT_EQ(image.at(181, 1), 0x000000u);
}

}  // namespace
