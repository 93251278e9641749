// The program's mesh reader: which names it takes as meshes, the text it gives the loader, its
// reasons as the screen shows them, and a watched mesh read again after each change.
#include "app/mesh_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "import/import.h"
#include "tests/loaded_model.h"
#include "tests/scratch_dir.h"
#include "tests/test_machine.h"
#include "viewer/display_modes.h"
#include "viewer/loader.h"
#include "viewer/model.h"
#include "viewer/platform/model_files.h"

namespace {

namespace fs = std::filesystem;
using zel::MeshOutcome;

std::string fixture(const std::string& name) {
  return std::string(ZEL_SOURCE_DIR) + "/tests/import/fixtures/" + name;
}

std::string model_text_of(const std::string& mesh) {
  const zel::import::ImportResult r = zel::import::import_mesh_file_here(mesh);
  EXPECT_TRUE(r.ok()) << r.sentence();
  return r->model;
}

TEST(MeshReader, AMeshGivesItsImportedModelAndAnyOtherNameIsTheFile) {
  zel_test::ScratchDir dir{"zel-mesh-reader"};
  fs::copy_file(fixture("cube_quads.obj"), dir / "CUBE.Obj");
  std::ofstream(dir / "notes.txt") << "4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n2\n1 0\n2 1\n";
  std::string text;
  std::string reason;
  EXPECT_EQ(zel::app::read_mesh((dir / "CUBE.Obj").string(), text, reason), MeshOutcome::imported);
  EXPECT_EQ(text, model_text_of(fixture("cube_quads.obj")));
  EXPECT_EQ(reason, "");
  for (const char* name : {"model.zel", "globe", "MODEL.DAT", "notes.txt", ".obj"}) {
    std::string untouched = "-";
    EXPECT_EQ(zel::app::read_mesh((dir / name).string(), untouched, untouched),
              MeshOutcome::not_a_mesh)
        << name;
    EXPECT_EQ(untouched, "-") << name;
  }
}

// The viewer names the file as it knows it: the reason is what is wrong, whatever the name.
TEST(MeshReader, AReasonSaysWhatIsWrongWithoutTheName) {
  zel_test::ScratchDir dir{"zel-mesh-reader"};
  const std::string name = "h\x1b\xc3\xa9\xe5\x90\x8d.off";  // h, ESC, é, 名
  fs::copy_file(fixture("huge.off"), dir / name);
  std::string text;
  std::string reason;
  EXPECT_EQ(zel::app::read_mesh((dir / name).string(), text, reason), MeshOutcome::refused);
  EXPECT_EQ(reason, "declares 3535352353 points in 39 bytes");
  EXPECT_EQ(text, "");
}

// A host that ends the run at its first chance while the loader waits: a closed window, SIGTERM.
class EndingHost : public zel::machine::Host {
 public:
  void wait_for_key(zel::machine::Machine&) override {}
  void between_file_reads(zel::machine::Machine&) override {
    ++calls;
    throw zel::machine::ProgramExit{7};
  }
  int calls = 0;
};

// What the host throws while a mesh is imported ends the import at once and comes out of the
// reader; without a machine, or after, the import is read as ever.
TEST(MeshReader, TheHostMayEndTheRunWhileAMeshIsImported) {
  zel_test::ScratchDir dir{"zel-mesh-reader"};
  fs::copy_file(fixture("cube_quads.obj"), dir / "cube.obj");
  zel_test::TestMachine tm;
  EndingHost host;
  tm.machine.host = &host;
  zel::app::set_mesh_machine(&tm.machine);
  std::string text;
  std::string reason;
  try {
    zel::app::read_mesh((dir / "cube.obj").string(), text, reason);
    ADD_FAILURE() << "the host's end did not come out";
  } catch (const zel::machine::ProgramExit& e) {
    EXPECT_EQ(e.status, 7);
  }
  EXPECT_EQ(host.calls, 1);
  EXPECT_EQ(text, "");
  zel::app::set_mesh_machine(nullptr);
  EXPECT_EQ(zel::app::read_mesh((dir / "cube.obj").string(), text, reason), MeshOutcome::imported);
  EXPECT_EQ(text, model_text_of(fixture("cube_quads.obj")));
}

using zel_test::loaded_model;
using zel_test::LoadedModel;

// What a watched view reads after each change: the mesh imported again, its converted file's
// model; a refused write keeps the model and says why.
TEST(MeshReader, AWatchedMeshIsImportedAgainAtEachChange) {
  zel_test::ScratchDir dir{"zel-mesh-reader"};
  zel_test::TestMachine tm;
  zel::gmode(1);
  struct Reader {
    Reader() { zel::mesh_reader = zel::app::read_mesh; }
    ~Reader() {
      zel::mesh_reader = nullptr;
      zel::free_model();
    }
  } reader;
  const std::string watched = (dir / "model.obj").string();
  const std::string converted = (dir / "converted.zel").string();
  // The model the converted file of `mesh` loads as.
  const auto converted_model = [&](const std::string& mesh) {
    std::ofstream(converted, std::ios::binary) << model_text_of(mesh);
    std::string why;
    EXPECT_TRUE(zel::reload_model(converted.c_str(), 1, why)) << why;
    return loaded_model();
  };
  const LoadedModel cube = converted_model(fixture("cube_quads.obj"));
  const LoadedModel lines = converted_model(fixture("polylines.obj"));
  ASSERT_NE(cube, lines);

  std::string why;
  fs::copy_file(fixture("cube_quads.obj"), watched);
  ASSERT_TRUE(zel::reload_model(watched.c_str(), 1, why)) << why;
  EXPECT_EQ(loaded_model(), cube);
  fs::copy_file(fixture("polylines.obj"), watched, fs::copy_options::overwrite_existing);
  ASSERT_TRUE(zel::reload_model(watched.c_str(), 1, why)) << why;
  EXPECT_EQ(loaded_model(), lines);
  fs::copy_file(fixture("points_only.obj"), watched, fs::copy_options::overwrite_existing);
  EXPECT_FALSE(zel::reload_model(watched.c_str(), 1, why));
  EXPECT_EQ(why, "has no faces or lines to draw");
  EXPECT_EQ(loaded_model(), lines);
  fs::copy_file(fixture("cube_quads.obj"), watched, fs::copy_options::overwrite_existing);
  ASSERT_TRUE(zel::reload_model(watched.c_str(), 1, why)) << why;
  EXPECT_EQ(loaded_model(), cube);
  EXPECT_EQ(tm.err, "");
}

}  // namespace
