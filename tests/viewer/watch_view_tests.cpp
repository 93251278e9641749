// A view that follows its model file: each change the host reports is read again and drawn at the
// same angles; a bad write keeps the model and is reported; the next good one is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/scratch_dir.h"
#include "tests/test_machine.h"
#include "viewer/adapters/adapters.h"
#include "viewer/display_modes.h"
#include "viewer/loader.h"
#include "viewer/model.h"
#include "viewer/viewing_loop.h"

namespace {

using zel::machine::Machine;

namespace fs = std::filesystem;

constexpr const char* kSquare = "4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n5\n1 0\n2 1\n3 1\n4 1\n1 1\n";
constexpr const char* kTriangle = "3\n0 0 0\n2 0 0\n0 2 0\n4\n1 0\n2 3\n3 3\n1 3\n";
constexpr const char* kCube =
    "8\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
    "8\n1 0\n2 1\n3 1\n4 1\n1 1\n5 1\n6 1\n7 1\n";

// A host that also answers for the watched file: each look at it runs the next step (which may
// rewrite the file) and says whether that was a change.
class WatchingHost : public zel_test::FakeHost {
 public:
  std::vector<std::string> watched;
  std::vector<std::function<bool()>> steps;
  int looks = 0;
  std::vector<std::string> problems;

  void watch_file(const std::string& path) override { watched.push_back(path); }
  bool file_changed() override {
    const size_t step = static_cast<size_t>(looks++);
    return step < steps.size() && steps[step]();
  }
  void file_problem(const std::string& why) override { problems.push_back(why); }
};

struct Frame {
  double lat, lon;
  int16_t page;
  int segments;
  int16_t points;
};
std::vector<Frame> frames;
int segments = 0;
void count_segment(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {
  ++segments;
}
void record_frame(int16_t page) {
  frames.push_back({zel::lat, zel::lon, page, segments, zel::np});
  segments = 0;
}

class WatchedView : public ::testing::Test {
 protected:
  void SetUp() override {
    t_.machine.host = &host_;
    path_ = (dir_ / "model.dat").string();
    write(kSquare);
    zel::set_mode(1);
    std::string why;
    ASSERT_TRUE(zel::reload_model(path_.c_str(), 1, why)) << why;
    zel::initgraphics(1);
    zel::DRAW = count_segment;
    zel::DISPLAY = record_frame;
    zel::drawing_page = 0;
    frames.clear();
    segments = 0;
  }
  void TearDown() override {
    zel::watched_model = nullptr;
    zel::gmode(1);
    zel::free_model();
  }
  void write(const char* text) const { std::ofstream(path_, std::ios::binary) << text; }
  // Passes with no motion and no button, then one with a button down.
  void run_view(int quiet_passes) {
    for (int i = 0; i < quiet_passes; ++i) host_.button_reads.push_back({0, 0, 0});
    host_.button_reads.push_back({0, 0, 1});
    zel::view(1, 1);
  }

  zel_test::ScratchDir dir_{"zel-watched"};
  zel_test::TestMachine t_;
  WatchingHost host_;
  std::string path_;
};

TEST_F(WatchedView, ChangesAreDrawnAtTheSameAnglesAndBadWritesKeepTheModel) {
  zel::watched_model = path_.c_str();
  host_.steps = {
      [&] {
        write(kTriangle);
        return true;
      },
      [&] {
        write("3\n0 0 0\n2 0");
        return true;
      },
      [] { return false; },
      [&] {
        write(kCube);
        return true;
      },
  };
  run_view(4);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].points, 4);
  EXPECT_EQ(frames[0].segments, 4);
  EXPECT_EQ(frames[1].points, 3);
  EXPECT_EQ(frames[1].segments, 3);
  EXPECT_EQ(frames[2].points, 8);
  EXPECT_EQ(frames[2].segments, 7);
  for (const Frame& f : frames) {
    EXPECT_EQ(f.lat, frames[0].lat);
    EXPECT_EQ(f.lon, frames[0].lon);
  }
  EXPECT_EQ(frames[0].page, 0);
  EXPECT_EQ(frames[1].page, 1);
  EXPECT_EQ(frames[2].page, 0);
  // Cleared after the good write, the reason of the bad one, cleared again.
  ASSERT_EQ(host_.problems.size(), 3u);
  EXPECT_EQ(host_.problems[0], "");
  EXPECT_NE(host_.problems[1].find("line 3"), std::string::npos) << host_.problems[1];
  EXPECT_EQ(host_.problems[2], "");
  // Nothing but the readout was written during the view.
  EXPECT_EQ(t_.out.find("File error"), std::string::npos);
}

TEST_F(WatchedView, AViewOfAFileNotWatchedNeverAsks) {
  host_.steps = {[] { return true; }};
  run_view(3);
  EXPECT_EQ(host_.looks, 0);
  EXPECT_EQ(frames.size(), 1u);
}

// A button pressed in the pass that sees a change ends the view without reading the file.
TEST_F(WatchedView, AButtonEndsTheViewBeforeAChangeIsRead) {
  zel::watched_model = path_.c_str();
  host_.steps = {[&] {
    write(kTriangle);
    return true;
  }};
  run_view(0);
  EXPECT_EQ(host_.looks, 0);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(zel::np, 4);
}

}  // namespace
