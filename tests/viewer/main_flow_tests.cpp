#include "viewer/main_flow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "machine/program_exit.h"
#include "machine/render_graphics.h"
#include "tests/options_layout.h"
#include "tests/rgb_image.h"
#include "tests/scratch_dir.h"
#include "tests/test_machine.h"
#include "viewer/loader.h"
#include "viewer/model.h"
#include "viewer/viewing_loop.h"

namespace {

using zel_test::TestMachine;

using zel_test::Cell;
using zel_test::kCircle;
using zel_test::kSquare;

using namespace zel::machine;
using zel_test::Image;
using zel_test::render_ega;

constexpr Cell kEga{13, 11};
constexpr Cell kCgaHigh{13, 12};
constexpr Cell kOrthogonal{55, 12};
constexpr Cell kPerspective{55, 11};
constexpr Cell kShow{22, 21};
constexpr Cell kExit{43, 21};

// A FakeHost that lets a test look at the machine at every button read and key wait, and that ends
// a run whose button reads have all been used (else the options screen would poll for ever).
class FlowHost : public zel_test::FakeHost {
 public:
  static constexpr int kOutOfClicks = 99;
  std::function<void(Machine&)> on_button_read;
  std::function<void(Machine&)> on_key_wait;

  void before_button_read(Machine& m) override {
    if (on_button_read) on_button_read(m);
    if (button_reads.empty()) throw ProgramExit{kOutOfClicks};
    FakeHost::before_button_read(m);
  }
  void wait_for_key(Machine& m) override {
    if (on_key_wait) on_key_wait(m);
    FakeHost::wait_for_key(m);
  }

  // A press and a release on the cell's top-left unit.
  void click(Cell c) {
    button_reads.push_back({8 * (c.column - 1), 8 * (c.row - 1), 1});
    button_reads.push_back({8 * (c.column - 1), 8 * (c.row - 1), 0});
  }
};

class MainFlow : public ::testing::Test {
 protected:
  void SetUp() override { t_.machine.host = &host_; }

  int run(std::vector<std::string> args) {
    args.insert(args.begin(), "zel");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    try {
      zel::main(static_cast<int>(args.size()), argv.data());
    } catch (const ProgramExit& e) {
      return e.status;
    }
  }

  // The 80 cells of text row r.
  std::string row(int r) const { return t_.text_at(1, r, 80); }
  // Blank cells: cleared ones, or those of a machine on which nothing was written yet.
  bool blank(int r, int from = 1) const {
    for (int c = from; c <= 80; ++c) {
      const uint8_t code = t_.char_at(c, r);
      if (code != ' ' && code != 0) return false;
    }
    return true;
  }
  bool blank_screen() const {
    for (int r = 1; r <= 25; ++r) {
      if (!blank(r)) return false;
    }
    return true;
  }
  uint8_t at(Cell c) const { return t_.char_at(c.column, c.row); }

  // A model file of its own for this test, in its scratch folder (a short name: the FILE field
  // holds 37 characters).
  std::string write_square() {
    const std::string square = (scratch_ / "square.txt").string();
    std::ofstream(square) << "4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n5\n1 0\n2 1\n3 1\n4 1\n1 1\n";
    return square;
  }

  zel_test::ScratchDir scratch_{"zf"};
  TestMachine t_;
  FlowHost host_;
};

const std::string kMessage = "Data file name needed. Press any key...";

TEST_F(MainFlow, ShowWithoutNameGivesMessageThenTheSameChoices) {
  host_.click(kCgaHigh);
  host_.click(kOrthogonal);
  host_.click(kShow);
  std::vector<std::string> at_key;
  host_.on_key_wait = [&](Machine&) { at_key.push_back(row(1)); };
  host_.keys.push_back(' ');
  host_.click(kExit);
  EXPECT_EQ(run({}), 0);
  ASSERT_EQ(at_key.size(), 1u);
  EXPECT_EQ(at_key[0], kMessage + std::string(80 - kMessage.size(), ' '));
}

TEST_F(MainFlow, OptionsScreenComesBackWithModeAndProjectionKept) {
  host_.click(kCgaHigh);
  host_.click(kOrthogonal);
  host_.click(kShow);
  host_.keys.push_back(' ');
  host_.click({40, 15});
  std::vector<uint8_t> markers;
  host_.on_button_read = [&](Machine&) {
    if (host_.button_reads.size() == 2) {
      for (const Cell c : {kEga, kCgaHigh, kPerspective, kOrthogonal, kShow}) {
        markers.push_back(at(c));
      }
    }
  };
  EXPECT_EQ(run({}), FlowHost::kOutOfClicks);
  EXPECT_EQ(markers, (std::vector<uint8_t>{kCircle, kSquare, kCircle, kSquare, kCircle}));
}

TEST_F(MainFlow, ExitClearsTheScreenWithStatusZero) {
  host_.click(kExit);
  EXPECT_EQ(run({}), 0);
  EXPECT_TRUE(blank_screen());
  EXPECT_FALSE(t_.machine.mouse.pointer_visible());
}

TEST_F(MainFlow, NoMouseIsTheOnlyOutput) {
  t_.machine.mouse.installed = false;
  EXPECT_EQ(run({"cube.txt"}), 1);
  EXPECT_EQ(t_.text_at(1, 1, 15), "MOUSE NOT FOUND");
  EXPECT_TRUE(blank(1, 16));
  for (int r = 2; r <= 25; ++r) EXPECT_TRUE(blank(r)) << r;
  EXPECT_EQ(t_.out, "MOUSE NOT FOUND\n");
  EXPECT_EQ(host_.button_read_count, 0);
}

TEST_F(MainFlow, MouseIsLookedForOnEveryPass) {
  host_.click(kShow);
  host_.on_key_wait = [&](Machine& m) { m.mouse.installed = false; };
  host_.keys.push_back(' ');
  EXPECT_EQ(run({}), 1);
  EXPECT_EQ(t_.out.substr(t_.out.size() - 16), "MOUSE NOT FOUND\n");
}

TEST_F(MainFlow, MissingFileIsForgotten) {
  // A name in the scratch folder that is never made (the field shows 30 characters of it).
  const std::string missing = (scratch_ / "none.txt").string();
  host_.click(kShow);
  host_.keys.push_back(' ');
  host_.click(kShow);
  std::vector<std::string> name_field;
  std::vector<std::string> first_row;
  host_.on_button_read = [&](Machine&) { name_field.push_back(t_.text_at(27, 17, 30)); };
  host_.on_key_wait = [&](Machine&) { first_row.push_back(row(1)); };
  host_.keys.push_back(' ');
  host_.click(kExit);
  EXPECT_EQ(run({missing}), 0);
  ASSERT_GE(name_field.size(), 3u);
  EXPECT_EQ(name_field.front(), missing + std::string(30 - missing.size(), ' '));
  EXPECT_EQ(name_field[2], std::string(30, ' '));
  ASSERT_EQ(first_row.size(), 2u);
  EXPECT_EQ(first_row[1].substr(0, kMessage.size()), kMessage);
  EXPECT_EQ(host_.pointer_sets.front(), (std::pair<int, int>{168, 160}));
  EXPECT_EQ(host_.pointer_sets[1], (std::pair<int, int>{128, 128}));
}

TEST_F(MainFlow, ShowLoadsViewsAndComesBack) {
  const std::string square = write_square();
  host_.click(kShow);
  host_.button_reads.push_back({0, 0, 0});
  host_.button_reads.push_back({0, 0, 1});
  host_.button_reads.push_back({0, 0, 0});
  host_.click(kExit);
  bool lit = false;
  uint8_t mode_in_view = 0;
  std::vector<uint8_t> show_marker;
  host_.on_button_read = [&](Machine& m) {
    if (host_.button_reads.size() == 5) {
      mode_in_view = m.video.mode;
      Image page;
      render_ega(m.ega, 0, page);
      for (int y = 0; y < page.height && !lit; ++y) {
        for (int x = 160; x < page.width && !lit; ++x) lit = page.at(x, y) != 0;
      }
    }
    if (host_.button_reads.size() == 2) show_marker.push_back(at(kShow));
  };
  EXPECT_EQ(run({square}), 0);
  EXPECT_EQ(mode_in_view, kEgaMode);
  EXPECT_TRUE(lit);
  EXPECT_EQ(zel::lon, 0.003);
  EXPECT_EQ(zel::lat, 0.0);
  EXPECT_EQ(show_marker, std::vector<uint8_t>{kCircle});
  EXPECT_EQ(t_.machine.video.mode, kTextMode);
}

TEST_F(MainFlow, NameOfThirtySevenCharactersIsTaken) {
  const std::string name = "/tmp/" + std::string(32, 'n');
  ASSERT_EQ(name.size(), 37u);
  std::string field;
  host_.on_button_read = [&](Machine&) { field = t_.text_at(27, 17, 38); };
  host_.click(kExit);
  EXPECT_EQ(run({name, "second.txt"}), 0);
  EXPECT_EQ(field, name + " ");
}

// The names a model file can have: one too long for the record, and ones in UTF-8, given on the
// command line or typed. Each shows in the FILE field as code page 437 shows it, and SHOW opens the
// right file.
class ModelNames : public MainFlow {
 protected:
  static constexpr Cell kFile{17, 17};
  static constexpr const char* kSquareText =
      "4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n5\n1 0\n2 1\n3 1\n4 1\n1 1\n";

  std::string write(const std::string& relative) {
    const std::filesystem::path path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << kSquareText;
    return path.string();
  }

  // Runs with args, clicking `clicks` in turn; says whether a view of four points was shown, and
  // keeps what the FILE field held at the first button read.
  bool shows_the_square(const std::vector<std::string>& args, const std::vector<Cell>& clicks) {
    bool viewed = false;
    bool first = true;
    host_.on_button_read = [&](Machine& m) {
      if (first) field_ = t_.text_at(27, 17, 38);
      first = false;
      if (m.video.mode == 0x10 && zel::np == 4) viewed = true;
    };
    for (const Cell c : clicks) host_.click(c);
    host_.click(kShow);
    host_.click(kShow);  // the press that ends the view
    run(args);
    return viewed;
  }

  zel_test::ScratchDir dir_{"zel-names"};
  std::string field_;
};

// A name longer than the record's 37 characters shows its end after "...", from just after a "/",
// and the whole path is opened; before, it was refused.
TEST_F(ModelNames, ALongNameShowsItsEndAndOpensTheWholePath) {
  const std::string path = write("models-of-houses/house.dat");
  ASSERT_GT(path.size(), 37u);
  EXPECT_TRUE(shows_the_square({path}, {}));
  EXPECT_EQ(field_, "...models-of-houses/house.dat" + std::string(9, ' '));
  zel::free_model();
}

// A last part too long for any "/" to fall inside the record is cut anywhere.
TEST_F(ModelNames, ALongLastPartIsCutAnywhere) {
  const std::string name = std::string(40, 'h') + ".dat";
  const std::string path = write(name);
  EXPECT_TRUE(shows_the_square({path}, {}));
  EXPECT_EQ(field_, "..." + name.substr(name.size() - 34) + " ");
  zel::free_model();
}

// UTF-8 from the command line shows as the code-page-437 characters it names (e with grave accent
// is 8Ah) and opens; a name with a character code page 437 lacks, or with bytes that are not
// UTF-8, shows "?" for it and opens by its whole path.
TEST_F(ModelNames, CommandLineNamesInUtf8ShowAsCodePage437AndOpen) {
  struct Case {
    const char* name;
    const char* shown;
  };
  const Case cases[] = {
      {"mod\xc3\xa8le.dat", "mod\x8ale.dat"},
      {"\xc3\xa9t\xc3\xa9 \xc2\xb0.dat", "\x82t\x82 \xf8.dat"},
      {"\xe6\x97\xa5\xe6\x9c\xac.dat", "??.dat"},
      {"\xe9t\xe9 \xff.dat", "?t? ?.dat"},
  };
  std::filesystem::current_path(dir_.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    write(c.name);
    host_.button_reads.clear();
    EXPECT_TRUE(shows_the_square({c.name}, {}));
    EXPECT_EQ(field_.substr(0, std::strlen(c.shown) + 1), std::string(c.shown) + " ");
    zel::free_model();
  }
  std::filesystem::current_path("/");
}

// A name typed on the options screen is code page 437 as the keys give it, and opens by its UTF-8
// name.
TEST_F(ModelNames, ATypedNameOpensByItsUtf8Name) {
  std::filesystem::current_path(dir_.path());
  write("mod\xc3\xa8le.dat");
  host_.type("mod\x8ale.dat\r");
  EXPECT_TRUE(shows_the_square({}, {kFile}));
  zel::free_model();
  std::filesystem::current_path("/");
}

// A typed name longer than the field goes on past it: while it is typed the field shows its end
// after "...", and SHOW opens the whole path; before, typing stopped at 36 characters.
TEST_F(ModelNames, ATypedNameLongerThanTheFieldShowsItsEndAndOpens) {
  const std::string path =
      write("a folder whose name alone is longer than the field/the square.dat");
  ASSERT_GT(path.size(), 80u);
  std::string while_typed;
  host_.on_key_wait = [&](Machine&) { while_typed = t_.text_at(27, 17, 38); };
  host_.type(path + "\r");
  EXPECT_TRUE(shows_the_square({}, {kFile}));
  // At the wait for Enter: the name's last 33 characters, the cursor's cell and the blank after.
  EXPECT_EQ(while_typed, "..." + path.substr(path.size() - 33) + "  ");
  EXPECT_EQ(t_.text_at(27, 17, 38), "...the square.dat" + std::string(21, ' '));
  zel::free_model();
}

// A typed name that happens to be the text a long command-line name showed as opens the file it
// names itself, not the long one.
TEST_F(ModelNames, ATypedNameIsNotTakenForAnEarlierLongOne) {
  std::filesystem::current_path(dir_.path());
  const std::string long_path = write("models-of-houses/house.dat");
  const std::string text = "...models-of-houses/house.dat";
  std::filesystem::create_directories(dir_ / "...models-of-houses");
  std::ofstream(dir_ / text) << "3\n0 0 0\n1 0 0\n0 1 0\n4\n1 0\n2 1\n3 1\n1 1\n";
  std::vector<int> points_viewed;
  host_.on_button_read = [&](Machine& m) {
    if (m.video.mode == 0x10) points_viewed.push_back(zel::np);
  };
  host_.click(kShow);
  host_.click(kShow);  // ends the view of the long name's square
  host_.click(kFile);
  host_.type(text + "\r");
  host_.click(kShow);
  host_.click(kShow);
  run({long_path});
  ASSERT_FALSE(points_viewed.empty());
  EXPECT_EQ(points_viewed.front(), 4);
  EXPECT_EQ(points_viewed.back(), 3);
  zel::free_model();
  std::filesystem::current_path("/");
}

// A host that also records when the program asks for its file to be watched; it can rewrite the
// file then, as a writer might right after the watch starts.
class WatchFlowHost : public FlowHost {
 public:
  std::vector<std::string> watched;
  std::string write_when_watched;
  void watch_file(const std::string& path) override {
    watched.push_back(path);
    if (!write_when_watched.empty()) std::ofstream(path) << write_when_watched;
  }
};

class StartFlow : public MainFlow {
 protected:
  void SetUp() override {
    MainFlow::SetUp();
    t_.machine.host = &watch_host_;
  }
  void TearDown() override {
    zel::show_at_start = false;
    zel::watch_model_file = false;
    zel::watched_model = nullptr;
    MainFlow::TearDown();
  }
  WatchFlowHost watch_host_;
};

TEST_F(StartFlow, ShowAtStartGoesStraightToTheViewThenTheOptionsScreen) {
  zel::show_at_start = true;
  const std::string square = write_square();
  watch_host_.button_reads.push_back({0, 0, 1});  // ends the view
  watch_host_.button_reads.push_back({0, 0, 0});
  watch_host_.click(kExit);
  std::vector<uint8_t> modes;
  size_t pointer_sets_before_view = 99;
  watch_host_.on_button_read = [&](Machine& m) {
    modes.push_back(m.video.mode);
    if (modes.size() == 1) pointer_sets_before_view = watch_host_.pointer_sets.size();
  };
  EXPECT_EQ(run({square}), 0);
  ASSERT_GE(modes.size(), 2u);
  EXPECT_EQ(modes[0], 0x10);                // the first read is the view's
  EXPECT_EQ(pointer_sets_before_view, 0u);  // no options screen was drawn before it
  EXPECT_EQ(modes[1], 0x03);                // then the options screen
  EXPECT_EQ(zel::lon, 0.003);
}

TEST_F(StartFlow, ShowAtStartWithoutANameSaysSoAsShowDoes) {
  zel::show_at_start = true;
  std::vector<std::string> at_key;
  watch_host_.on_key_wait = [&](Machine&) { at_key.push_back(row(1)); };
  watch_host_.keys.push_back(' ');
  watch_host_.click(kExit);
  EXPECT_EQ(run({}), 0);
  ASSERT_EQ(at_key.size(), 1u);
  EXPECT_EQ(at_key[0], kMessage + std::string(80 - kMessage.size(), ' '));
}

TEST_F(StartFlow, EachShowWatchesItsFileBeforeReadingIt) {
  zel::watch_model_file = true;
  const std::string square = write_square();
  for (int i = 0; i < 2; ++i) {
    watch_host_.click(kShow);
    watch_host_.button_reads.push_back({0, 0, 1});
    watch_host_.button_reads.push_back({0, 0, 0});
  }
  watch_host_.click(kExit);
  watch_host_.write_when_watched = "3\n0 0 0\n2 0 0\n0 2 0\n4\n1 0\n2 3\n3 3\n1 3\n";
  EXPECT_EQ(run({square}), 0);
  EXPECT_EQ(watch_host_.watched, (std::vector<std::string>{square, square}));
  EXPECT_EQ(zel::np, 3);  // what was written when the watch began is what was read
}

TEST_F(StartFlow, WithoutWatchingNoFileIsWatched) {
  const std::string square = write_square();
  watch_host_.click(kShow);
  watch_host_.button_reads.push_back({0, 0, 1});
  watch_host_.button_reads.push_back({0, 0, 0});
  watch_host_.click(kExit);
  EXPECT_EQ(run({square}), 0);
  EXPECT_TRUE(watch_host_.watched.empty());
  EXPECT_EQ(zel::watched_model, nullptr);
}

}  // namespace
