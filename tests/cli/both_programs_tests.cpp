// One fault, one sentence: zel and zelimport, given the same arguments, refuse them in the same
// words, each after its own name, on one line of standard error, with status 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/child_process.h"

namespace {

// Each argument list is run through both programs as real child processes, so what is checked is
// the exit status and the two output streams a user would get.
TEST(BothPrograms, TheSameFaultGetsTheSameSentence) {
  // Nothing is read before the command line is found wrong: the mesh need not be there.
  const std::string in = "m.obj";
  // The sentence is held without the program's name or the closing hint, since those differ
  // between the two programs; the loop adds them.
  struct Case {
    std::vector<std::string> args;
    std::string sentence;
  };
  // An unknown long option is quoted only up to its '=', so --wobble=3 gives '--wobble', while
  // -x=1 is quoted whole. A quoted word keeps 24 characters: "--" and 22 of the 30 w's, then
  // "...". The escape code must come out as '?', or it would reach the terminal.
  const Case cases[] = {
      {{"--up", " +x", in}, "--up ' +x': the axis is one of +x, -x, +y, -y, +z, -z"},
      {{"--up", "+w", in}, "--up '+w': the axis is one of +x, -x, +y, -y, +z, -z"},
      {{"--up", "xy", in}, "--up 'xy': the axis is one of +x, -x, +y, -y, +z, -z"},
      {{"--up=", in}, "--up '': the axis is one of +x, -x, +y, -y, +z, -z"},
      {{"--up", "\x1b", in}, "--up '?': the axis is one of +x, -x, +y, -y, +z, -z"},
      {{"--angle", "181", in}, "--angle '181': degrees from 0 to 180"},
      {{"--angle", "-0.5", in}, "--angle '-0.5': degrees from 0 to 180"},
      {{"--angle=x", in}, "--angle 'x': degrees from 0 to 180"},
      {{"--angle", "nan", in}, "--angle 'nan': degrees from 0 to 180"},
      {{"--angle", "+-1", in}, "--angle '+-1': degrees from 0 to 180"},
      {{"--input-format", "s/l", "-"},
       "--input-format 's/l': a mesh file's extension, such as stl or obj"},
      {{"--input-format=", "-"}, "--input-format '': a mesh file's extension, such as stl or obj"},
      {{"--input-format", "stl", in},
       "--input-format is for a mesh read from standard input, given as '-'"},
      {{"--wobble", in}, "unknown option '--wobble'"},
      {{"--wobble=3", in}, "unknown option '--wobble'"},
      {{"-x", in}, "unknown option '-x'"},
      {{"-x=1", in}, "unknown option '-x=1'"},
      {{"--\x1b[2J", in}, "unknown option '--?[2J'"},
      {{"--" + std::string(30, 'w'), in}, "unknown option '--" + std::string(22, 'w') + "...'"},
      {{in, "--up"}, "--up needs a value: AXIS"},
      {{in, "--angle"}, "--angle needs a value: DEG"},
      {{"-", "--input-format"}, "--input-format needs a value: EXT"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--version=", in}, "--version takes no value"},
  };
  for (const Case& c : cases) {
    for (const std::string program : {"zel", "zelimport"}) {
      const auto r = zel_test::run_child(std::string(ZEL_BIN_DIR) + "/" + program, c.args);
      EXPECT_EQ(r.status, 2) << program << ": " << c.sentence;
      // The whole of standard error is compared, newline included, so an extra warning or a second
      // line fails the case as surely as a changed word.
      EXPECT_EQ(r.err, program + ": " + c.sentence + " (see " + program + " --help)\n");
      EXPECT_EQ(r.out, "") << program << ": " << c.sentence;
    }
  }
}

}  // namespace
