// The page's own help: every URL parameter page.js reads is named in index.html's help line, so
// a word the page takes is never one a user cannot learn of.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string text_of(const std::string& name) {
  std::ifstream in(std::string(ZEL_SOURCE_DIR) + "/web/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WebPage, TheHelpNamesEveryUrlParameterThePageReads) {
  const std::string script = text_of("page.js");
  const std::string page = text_of("index.html");
  ASSERT_FALSE(script.empty());
  ASSERT_FALSE(page.empty());
  const std::regex read(R"re(params\.(?:get|has)\("([a-z]+)"\))re");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(script.begin(), script.end(), read);
       it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1]);
  }
  EXPECT_GE(names.size(), 6u);  // model, adapter, projection, show, view, phosphor
  for (const std::string& name : names) {
    EXPECT_NE(page.find("<code>" + name + "="), std::string::npos) << name;
  }
}

}  // namespace
