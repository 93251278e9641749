/*
 * Pins down that a Result holds either a value or a problem, where success reads back as an empty
 * sentence and a problem as its own text. The notes of an import are also checked: they stay plain
 * data until a line colour is known, and only then become sentences.
 */
#include "import/result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zel::import::Note;
using zel::import::NoteKind;
using zel::import::Problem;
using zel::import::Result;

TEST(Result, HoldsTheValueOrTheProblem) {
  const Result<std::vector<int>> value(std::vector<int>{1, 2});
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(value.value().size(), 2u);
  EXPECT_EQ(value.sentence(), "");
  const Result<std::vector<int>> refused(Problem{"is empty"});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.problem().sentence, "is empty");
  EXPECT_EQ(refused.sentence(), "is empty");
  // Without a value to carry, a default-made Result<void> is the success, and only a Problem turns
  // it into a refusal.
  EXPECT_TRUE(Result<void>().ok());
  EXPECT_EQ(Result<void>(Problem{"has a header without end_header"}).sentence(),
            "has a header without end_header");
}

TEST(Result, NotesBecomeSentencesWhereTheyAreShown) {
  struct Case {
    Note note;
    int colour;
    std::string sentence;
  };
  // The third string of a note is the system's reason: it is filled, and printed, only for the
  // unreadable kind.
  const Case cases[] = {
      {{NoteKind::material_not_found, "boat.mtl", ""},
       15,
       "material file \"boat.mtl\" not found; lines in colour 15"},
      {{NoteKind::material_outside, "../x.mtl", ""},
       15,
       "material file \"../x.mtl\" is outside the mesh's folder; lines in colour 15"},
      {{NoteKind::material_not_regular, "pipe.mtl", ""},
       4,
       "material file \"pipe.mtl\" is not a regular file; lines in colour 4"},
      {{NoteKind::material_unreadable, "m.mtl", "Permission denied"},
       15,
       "material file \"m.mtl\" is Permission denied; lines in colour 15"},
  };
  for (const Case& c : cases) EXPECT_EQ(note_sentence(c.note, c.colour), c.sentence);
  EXPECT_EQ(zel::import::named("-", "is empty"), "-: is empty");
}

}  // namespace
