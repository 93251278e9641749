// Reading the model file of a view again, as a watched file is: a good file takes the old model's
// place, a bad one leaves it as it was, and the screen is not touched either way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/loaded_model.h"
#include "tests/scratch_dir.h"
#include "tests/test_machine.h"
#include "viewer/display_modes.h"
#include "viewer/loader.h"
#include "viewer/model.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSquare = "4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n5\n1 0\n2 1\n3 1\n4 1\n1 1\n";
constexpr const char* kTriangle = "3\n0 0 0\n2 0 0\n0 2 0\n4\n1 0\n2 3\n3 3\n1 3\n";

using zel_test::loaded_model;
using zel_test::LoadedModel;

class Reload : public ::testing::Test {
 protected:
  void SetUp() override { zel::gmode(1); }
  void TearDown() override { zel::free_model(); }

  std::string write(const std::string& text) const {
    const fs::path path = dir_ / "model.dat";
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  std::vector<uint8_t> screen() const {
    return {t_.machine.colour.bytes.begin(), t_.machine.colour.bytes.end()};
  }

  zel_test::ScratchDir dir_{"zel-reload"};
  zel_test::TestMachine t_;
};

TEST_F(Reload, AGoodFileTakesTheModelsPlace) {
  std::string why;
  ASSERT_TRUE(zel::reload_model(write(kSquare).c_str(), 0, why)) << why;
  const LoadedModel square = loaded_model();
  EXPECT_EQ(zel::np, 4);
  ASSERT_TRUE(zel::reload_model(write(kTriangle).c_str(), 0, why)) << why;
  EXPECT_EQ(zel::np, 3);
  EXPECT_EQ(zel::nl, 4);
  EXPECT_NE(loaded_model(), square);
  EXPECT_NE(zel::pixel, nullptr);
}

TEST_F(Reload, ABadFileKeepsTheModelAndSaysWhy) {
  std::string why;
  ASSERT_TRUE(zel::reload_model(write(kSquare).c_str(), 1, why)) << why;
  const LoadedModel square = loaded_model();
  const auto before = screen();
  struct Case {
    const char* what;
    std::string text;
    std::string why;
  };
  const Case cases[] = {
      {"empty", "", "the point count"},
      {"cut short", "4\n0 0 0\n1 0", "line 3"},
      {"a word", "4\n0 0 0\n1 0 0\n1 1 zero\n", "line 4"},
      {"no points", "0\n0\n", "line 1: the point count is 0"},
      {"no records", "1\n0 0 0\n0\n", "line 3: the line record count is 0"},
      {"a point past the end", "2\n0 0 0\n1 1 1\n2\n1 0\n3 1\n", "point number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    why.clear();
    EXPECT_FALSE(zel::reload_model(write(c.text).c_str(), 1, why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_EQ(loaded_model(), square);
  }
  why.clear();
  EXPECT_FALSE(zel::reload_model((dir_ / "gone.dat").c_str(), 1, why));
  EXPECT_NE(why.find("No such file"), std::string::npos) << why;
  EXPECT_EQ(loaded_model(), square);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(t_.out, "");
  EXPECT_EQ(t_.err, "");
  // The next good write is taken.
  ASSERT_TRUE(zel::reload_model(write(kTriangle).c_str(), 1, why)) << why;
  EXPECT_EQ(zel::np, 3);
}

}  // namespace
