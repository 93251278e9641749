#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "host/script/script_host.h"
#include "machine/machine.h"
#include "machine/program_exit.h"
#include "machine/regs.h"
#include "machine/renderer.h"
#include "tests/png_writer.h"
#include "tests/rgb_image.h"
#include "tests/scratch_dir.h"
#include "tests/test_machine.h"

namespace {

using namespace zel::machine;
using zel_test::Image;
using zel_test::render_display;
using namespace zel::host;
using zel_test::read_png;
using zel_test::write_png;

namespace fs = std::filesystem;

using zel_test::test_fonts;

// A fresh machine driven by a script written to a scratch folder of its own.
class ScriptHostTest : public ::testing::Test {
 public:
  void TearDown() override {
    machine_.host = nullptr;
    host_.reset();
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  void open(const std::string& text) {
    std::ofstream(path("script.txt")) << text;
    host_ = open_script_host(machine_, path("script.txt"));
    machine_.host = host_.get();
  }

  struct Buttons {
    uint16_t bits;
    int x, y;
  };
  Buttons read_buttons() {
    const Regs r = zel_test::mouse_call(machine_, 3);
    return {r.bx(), r.cx(), r.dx()};
  }
  std::pair<int, int> read_motion() { return zel_test::mouse_motion(machine_); }
  int read_key() {
    Regs r;
    r.ah = 0;
    machine_.int16(r);
    return r.al;
  }

  zel_test::ScratchDir dir_{"zel-script-host"};
  Machine machine_{test_fonts()};
  std::unique_ptr<Host> host_;
};

// Runs f, which must end the run; returns the status and what went to stderr.
std::pair<int, std::string> run_to_exit(const std::function<void()>& f) {
  ::testing::internal::CaptureStderr();
  int status = -1;
  try {
    f();
    ADD_FAILURE() << "the run did not end";
  } catch (const ProgramExit& e) {
    status = e.status;
  }
  return {status, ::testing::internal::GetCapturedStderr()};
}

TEST_F(ScriptHostTest, ClickIsOneReadDownAtTheCellThenOneUp) {
  open("click 17 17\nclick\n");
  const Buttons down = read_buttons();
  EXPECT_EQ(down.bits, 1);
  EXPECT_EQ(down.x, 128);
  EXPECT_EQ(down.y, 128);
  const Buttons up = read_buttons();
  EXPECT_EQ(up.bits, 0);
  EXPECT_EQ(up.x, 128);
  const Buttons again = read_buttons();
  EXPECT_EQ(again.bits, 1);
  EXPECT_EQ(again.x, 128) << "a click without a cell leaves the pointer";
  EXPECT_EQ(read_buttons().bits, 0);
  EXPECT_EQ(run_to_exit([&] { read_buttons(); }).first, 0);
}

TEST_F(ScriptHostTest, PressHoldsTheButtonUntilRelease) {
  open("press 80 25\nmove 1 0\nrelease\nclick 1 1\n");
  for (int i = 0; i < 3; ++i) {
    const Buttons b = read_buttons();
    EXPECT_EQ(b.bits, 1) << i;
    EXPECT_EQ(b.x, 632);
    EXPECT_EQ(b.y, 192);
  }
  EXPECT_EQ(read_motion().first, 1);
  EXPECT_EQ(read_buttons().bits, 0);
  const Buttons click = read_buttons();
  EXPECT_EQ(click.bits, 1);
  EXPECT_EQ(click.x, 0);
  EXPECT_EQ(click.y, 0);
}

TEST_F(ScriptHostTest, WaitAndSnapDoNotUseUpTheReadThatTakesThem) {
  open("press\nwait\nrelease\nclick\n");
  EXPECT_EQ(read_buttons().bits, 1);
  EXPECT_EQ(read_buttons().bits, 0) << "wait and release taken together";
  EXPECT_EQ(read_buttons().bits, 1);
}

TEST_F(ScriptHostTest, MoveFeedsOnlyAReadOfTheMotionCounters) {
  open("move 7 -3\nmove -1 0\nclick\n");
  EXPECT_EQ(read_buttons().bits, 0) << "a button read does not take a move";
  EXPECT_EQ(read_motion(), std::make_pair(7, -3));
  EXPECT_EQ(read_motion(), std::make_pair(-1, 0));
  EXPECT_EQ(read_motion(), std::make_pair(0, 0)) << "a motion read does not take a click";
  EXPECT_EQ(read_buttons().bits, 1);
}

TEST_F(ScriptHostTest, WaitIsTakenByAButtonReadSoAMoveWaitsForTheNextMotionRead) {
  open("click 22 21\nwait\nmove 5 0\n");
  EXPECT_EQ(read_buttons().bits, 1);
  EXPECT_EQ(read_motion(), std::make_pair(0, 0));
  EXPECT_EQ(read_buttons().bits, 0);
  EXPECT_EQ(read_motion(), std::make_pair(5, 0));
}

TEST_F(ScriptHostTest, TypeQueuesTheTextAndEnterAndKeyASpace) {
  open("type ab\xC3\xA9\nwait\nkey\ntype\n");
  const int expected[] = {'a', 'b', 130, 13, ' ', 13};
  for (const int code : expected) EXPECT_EQ(read_key(), code);
  EXPECT_EQ(run_to_exit([&] { read_key(); }).first, 0);
}

TEST_F(ScriptHostTest, AKeyWaitWhenTheNextCommandIsNoKeyEndsWithStatus2) {
  open("# header\nwait\nclick 3 4\n");
  const auto [status, err] = run_to_exit([&] { read_key(); });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(err, "script: line 3: \"click 3 4\" not taken\n");
}

TEST_F(ScriptHostTest, AMillionPollsWithoutTakingTheNextCommandEndWithStatus2) {
  open("click\nmove 1 0\n");
  read_buttons();
  read_buttons();
  for (int i = 0; i < 999'999; ++i) read_buttons();
  const auto [status, err] = run_to_exit([&] { read_buttons(); });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(err, "script: line 2: \"move 1 0\" not taken\n");
}

TEST_F(ScriptHostTest, TakingTheNextCommandStartsThePollCountAgain) {
  open("move 1 0\nmove 2 0\n");
  for (int i = 0; i < 999'998; ++i) read_buttons();
  EXPECT_EQ(read_motion().first, 1);
  for (int i = 0; i < 999'998; ++i) read_buttons();
  EXPECT_EQ(read_motion().first, 2);
}

TEST_F(ScriptHostTest, AUsedUpScriptEndsTheNextReadOfAnyKindWithStatus0) {
  const std::function<void(ScriptHostTest&)> reads[] = {
      [](ScriptHostTest& t) { t.read_buttons(); },
      [](ScriptHostTest& t) { t.read_motion(); },
      [](ScriptHostTest& t) { t.read_key(); },
  };
  for (const auto& read : reads) {
    open("");
    const auto [status, err] = run_to_exit([&] { read(*this); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, "");
  }
}

TEST_F(ScriptHostTest, NomouseTakesTheDriverAway) {
  open("nomouse\n");
  EXPECT_EQ(zel_test::mouse_call(machine_, 0).ax(), 0);
  EXPECT_FALSE(machine_.mouse.installed);
}

TEST_F(ScriptHostTest, WithoutNomouseTheDriverIsThere) {
  open("key\n");
  EXPECT_NE(zel_test::mouse_call(machine_, 0).ax(), 0);
}

TEST_F(ScriptHostTest, AMalformedScriptEndsBeforeAnyReadWithStatus2) {
  std::ofstream(path("script.txt")) << "click\nclick 81 2\n";
  const auto [status, err] = run_to_exit([&] { open_script_host(machine_, path("script.txt")); });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(err, "script: line 2: column 81 outside 1..80\n");
}

TEST_F(ScriptHostTest, AMissingScriptEndsWithStatus2NamingIt) {
  const auto [status, err] = run_to_exit([&] { open_script_host(machine_, path("none.txt")); });
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.find("script: cannot read \"" + path("none.txt") + "\""), std::string::npos) << err;
}

TEST_F(ScriptHostTest, SnapWritesTheRenderedDisplayAtTheNextButtonRead) {
  // Something on the text screen to tell the snapshot from a blank one.
  machine_.write_byte(kColourSegment, 0, 'Z');
  machine_.write_byte(kColourSegment, 1, 0x1E);
  open("snap " + path("a.png") + "\nsnap " + path("b.png") + "\nclick\n");
  read_motion();
  EXPECT_FALSE(fs::exists(path("a.png"))) << "a motion read takes no snap";
  EXPECT_EQ(read_buttons().bits, 1) << "the snaps and the click are taken by one read";
  const Image expected = render_display(machine_);
  for (const char* name : {"a.png", "b.png"}) {
    std::string error;
    const auto image = read_png(path(name), error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 350);
    EXPECT_EQ(image->rgb, expected.rgb) << name;
  }
}

TEST_F(ScriptHostTest, SnapIsTakenByAKeyboardReadBeforeTheKey) {
  open("snap " + path("k.png") + "\nkey\n");
  EXPECT_EQ(read_key(), ' ');
  EXPECT_TRUE(fs::exists(path("k.png")));
}

TEST_F(ScriptHostTest, AnUnwritableSnapEndsWithStatus2NamingThePath) {
  const std::string target = path("no-such-folder/x.png");
  open("wait\nsnap " + target + "\n");
  const auto [status, err] = run_to_exit([&] { read_buttons(); });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(err.rfind("script: line 2: snap: cannot write \"" + target + "\": ", 0), 0u) << err;
}

TEST(PngFiles, KeepEveryPixelInPlaceAndColour) {
  Image image;
  image.resize(3, 2);
  const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000001};
  for (int i = 0; i < 6; ++i) image.set(i % 3, i / 3, colours[i]);
  const zel_test::ScratchDir dir("zel-png");
  const std::string file = (dir / "picture.png").string();
  std::string error;
  ASSERT_TRUE(write_png(file, image, error)) << error;
  const auto back = read_png(file, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back->at(i % 3, i / 3), colours[i]) << i;
}

TEST(PngFiles, SayWhyTheyCannotBeReadOrWritten) {
  const zel_test::ScratchDir dir("zel-png");
  const std::string text = (dir / "picture.txt").string();
  std::ofstream(text) << "not a picture";
  std::string error;
  EXPECT_FALSE(read_png(text, error));
  fs::remove(text);
  EXPECT_EQ(error.rfind("cannot read " + text + ": ", 0), 0u) << error;

  EXPECT_FALSE(write_png(text, Image{}, error));
  EXPECT_EQ(error, "cannot write " + text + ": the image is empty");
  EXPECT_FALSE(fs::exists(text));
}

}  // namespace
