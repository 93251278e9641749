// Every test starts from the program's state at its start: the viewer's globals (the startup
// projection, the mode's routines, the hidden lines, the zoom, ...) as a fresh process has them,
// whatever test ran before, so the suite passes in any order.
#include <gtest/gtest.h>

#include "viewer/program.h"

namespace {

class FreshProgram final : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { zel::reset_program(); }
};

const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshProgram);
  return true;
}();

}  // namespace
