// A drawing's model as bytes: what bytes_of writes model_of reads back whole, and a model a drawing
// cannot take (model_holds) is refused either way.
#include "drawing/model_bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using zel::drawing::Model;

// Two triangles on four points, their shared edge drawn.
Model two_triangles() {
  Model m;
  m.points = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  m.records = {{1, 0}, {2, 9}};
  m.indices = {0, 1, 2, 1, 3, 2};
  m.starts = {0, 3, 6};
  m.face_colours = {4, 5};
  return m;
}

TEST(ModelBytes, ReadsBackWhatItWrites) {
  const Model m = two_triangles();
  const std::string bytes = zel::drawing::bytes_of(m);
  EXPECT_EQ(bytes.size(), zel::drawing::size_of_bytes(m));
  std::string appended = "x";
  zel::drawing::put_model(appended, m);
  EXPECT_EQ(appended, "x" + bytes);
  Model back;
  ASSERT_TRUE(zel::drawing::model_of(bytes, back));
  EXPECT_EQ(back.points, m.points);
  EXPECT_EQ(back.records, m.records);
  EXPECT_EQ(back.indices, m.indices);
  EXPECT_EQ(back.starts, m.starts);
  EXPECT_EQ(back.face_colours, m.face_colours);
  // Cut short anywhere, or with a byte too many, the bytes are no model.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    Model cut;
    EXPECT_FALSE(zel::drawing::model_of(std::string_view(bytes).substr(0, size), cut)) << size;
  }
  Model longer;
  EXPECT_FALSE(zel::drawing::model_of(bytes + "x", longer));
}

TEST(ModelBytes, RefusesAModelADrawingCannotTake) {
  struct Case {
    const char* name;
    std::function<void(Model&)> spoil;
  };
  const Case cases[] = {
      {"a point cut short", [](Model& m) { m.points.pop_back(); }},
      {"no starts", [](Model& m) { m.starts.clear(); }},
      {"starts not from 0",
       [](Model& m) {
         m.starts = {1, 3, 6};
       }},
      {"a face of two points",
       [](Model& m) {
         m.starts = {0, 2, 6};
       }},
      {"starts short of the indices",
       [](Model& m) {
         m.starts = {0, 3, 5};
       }},
      {"a face without its colour", [](Model& m) { m.face_colours.pop_back(); }},
      {"a face with a point past the last", [](Model& m) { m.indices[4] = 4; }},
      {"a record with a point past the last", [](Model& m) { m.records[1].point = 4; }},
  };
  EXPECT_TRUE(zel::drawing::model_holds(two_triangles()));
  for (const Case& c : cases) {
    Model m = two_triangles();
    c.spoil(m);
    EXPECT_FALSE(zel::drawing::model_holds(m)) << c.name;
    Model back;
    EXPECT_FALSE(zel::drawing::model_of(zel::drawing::bytes_of(m), back)) << c.name;
  }
}

}  // namespace
