#include "import/package_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A zip archive of stored entries (no compression, no checksums checked by the reader here).
std::string zip_of(const std::vector<std::pair<std::string, std::string>>& entries) {
  const auto u16 = [](std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8 & 0xff);
  };
  const auto u32 = [&](std::string& out, uint32_t v) {
    u16(out, v & 0xffff);
    u16(out, v >> 16);
  };
  std::string archive, directory;
  for (const auto& [name, data] : entries) {
    const auto local = static_cast<uint32_t>(archive.size());
    u32(archive, 0x04034b50);
    for (const uint32_t v : {20u, 0u, 0u, 0u, 0u}) u16(archive, v);  // version .. date
    u32(archive, 0);                                                 // crc
    u32(archive, static_cast<uint32_t>(data.size()));
    u32(archive, static_cast<uint32_t>(data.size()));
    u16(archive, static_cast<uint32_t>(name.size()));
    u16(archive, 0);
    archive += name + data;
    u32(directory, 0x02014b50);
    for (const uint32_t v : {20u, 20u, 0u, 0u, 0u, 0u}) u16(directory, v);
    u32(directory, 0);
    u32(directory, static_cast<uint32_t>(data.size()));
    u32(directory, static_cast<uint32_t>(data.size()));
    u16(directory, static_cast<uint32_t>(name.size()));
    for (const uint32_t v : {0u, 0u, 0u, 0u}) u16(directory, v);
    u32(directory, 0);
    u32(directory, local);
    directory += name;
  }
  const auto at = static_cast<uint32_t>(archive.size());
  archive += directory;
  u32(archive, 0x06054b50);
  u16(archive, 0);
  u16(archive, 0);
  u16(archive, static_cast<uint32_t>(entries.size()));
  u16(archive, static_cast<uint32_t>(entries.size()));
  u32(archive, static_cast<uint32_t>(directory.size()));
  u32(archive, at);
  u16(archive, 0);
  return archive;
}

std::string relationships(const std::string& type, const std::string& target) {
  return "<?xml version=\"1.0\"?><Relationships><Relationship Id=\"r\" Type=\"" + type +
         "\" Target=\"" + target + "\"/></Relationships>";
}

const std::string kModel = "http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel";

TEST(PackageParts, AModelPartTheRelationshipsNameMustBeThere) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    std::string sentence;  // empty: left to the library
  };
  const Case cases[] = {
      {"model there",
       {{"_rels/.rels", relationships(kModel, "/3D/3dmodel.model")},
        {"3D/3dmodel.model", "<model/>"}},
       ""},
      {"model missing",
       {{"_rels/.rels", relationships(kModel, "/3D/3dmodel.model")}},
       "names its model \"3D/3dmodel.model\", which the archive does not hold"},
      {"names differ in case",
       {{"_rels/.rels", relationships(kModel, "/3D/3DModel.model")},
        {"3D/3dmodel.model", "<model/>"}},
       "names its model \"3D/3DModel.model\", which the archive does not hold"},
      {"a folder named",
       {{"_rels/.rels", relationships(kModel, "/3D/")}, {"3D/a.model", "x"}},
       "names its model \"3D/\", which the archive does not hold"},
      {"no relationship of the model's type",
       {{"_rels/.rels", relationships("http://example.com/other", "/3D/3dmodel.model")}},
       ""},
      {"no relationships", {{"3D/3dmodel.model", "<model/>"}}, ""},
      // Fields of no bytes are read as nothing (found by the archive's fuzz target).
      {"relationships of no bytes", {{"_rels/.rels", ""}}, ""},
      {"an entry without a name",
       {{"", ""},
        {"_rels/.rels", relationships(kModel, "/3D/3dmodel.model")},
        {"3D/3dmodel.model", "<model/>"}},
       ""},
  };
  for (const Case& c : cases) {
    const std::string zip = zip_of(c.entries);
    const auto bytes = std::span(reinterpret_cast<const unsigned char*>(zip.data()), zip.size());
    EXPECT_EQ(zel::import::check_package_bytes(bytes).sentence(), c.sentence) << c.what;
  }
  const std::string text = "solid not a zip archive";
  EXPECT_TRUE(zel::import::check_package_bytes(
      std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size())));
}

}  // namespace
