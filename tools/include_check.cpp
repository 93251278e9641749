// Reads every #include "..." of the source tree against the code map of the README: a file may
// include its own folder and what the "may include" column of its folder's row names (a path
// ending in / is the files of that folder, not of the folders inside it; any other path is that
// one file); "any" allows everything. Prints
// each include the table does not allow, and each source folder the table does not name; exits 1 if
// there is any.
//
// Usage: zel_include_check SOURCE_DIR
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Row {
  std::vector<std::string> folders;  // "host/window/", each ending in /
  std::vector<std::string> allowed;  // paths: "machine/" (a folder) or "machine/palette.h"
  bool anything = false;
};

std::vector<std::string> code_paths(const std::string& cell) {
  static const std::regex quoted("`([^`]*)`");
  std::vector<std::string> paths;
  for (std::sregex_iterator it(cell.begin(), cell.end(), quoted), end; it != end; ++it) {
    const std::string path = (*it)[1];
    if (path.find('/') != std::string::npos && path.find(' ') == std::string::npos) {
      paths.push_back(path);
    }
  }
  return paths;
}

std::vector<std::string> cells_of(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line.substr(1));
  while (std::getline(in, cell, '|')) cells.push_back(cell);
  return cells;
}

// A file directly in folder ("machine/font.h" is in "machine/", "viewer/platform/pc.h" is not in
// "viewer/").
bool in_folder(const std::string& file, const std::string& folder) {
  return file.starts_with(folder) && file.find('/', folder.size()) == std::string::npos;
}

// The table under "## Code map": | folder | what lives there | may include |.
std::optional<std::vector<Row>> read_code_map(const fs::path& readme) {
  std::ifstream in(readme);
  if (!in) return std::nullopt;
  std::vector<Row> rows;
  std::string line;
  bool in_section = false;
  while (std::getline(in, line)) {
    if (line.starts_with("## ")) {
      if (in_section) break;
      in_section = line == "## Code map";
      continue;
    }
    if (!in_section || !line.starts_with("| `")) continue;
    const std::vector<std::string> cells = cells_of(line);
    if (cells.size() < 3) continue;
    Row row;
    for (const std::string& folder : code_paths(cells[0])) {
      if (folder.ends_with('/')) row.folders.push_back(folder);
    }
    row.allowed = code_paths(cells[2]);
    row.anything = std::regex_search(cells[2], std::regex(R"(^\s*any\b)"));
    rows.push_back(row);
  }
  return rows;
}

// The row whose folder holds the file: directly, or anywhere below for a row that may include
// anything (tests/app/ is in tests/).
const Row* row_of(const std::vector<Row>& rows, const std::string& file, std::string& folder) {
  const Row* best = nullptr;
  folder.clear();
  for (const Row& row : rows) {
    for (const std::string& f : row.folders) {
      const bool holds = in_folder(file, f) || (row.anything && file.starts_with(f));
      if (holds && f.size() > folder.size()) {
        best = &row;
        folder = f;
      }
    }
  }
  return best;
}

bool allows(const Row& row, const std::string& file, const std::string& included) {
  if (row.anything) return true;
  if (in_folder(included, fs::path(file).parent_path().generic_string() + "/")) return true;
  for (const std::string& path : row.allowed) {
    if (path.ends_with('/') ? in_folder(included, path) : included == path) return true;
  }
  return false;
}

bool is_source(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".cpp" || ext == ".h" || ext == ".in";
}

// Build folders, hidden folders and the browser test's packages hold no sources of ours.
bool skipped(const fs::path& relative) {
  const std::string first = relative.begin()->string();
  if (first.starts_with("build") || first.starts_with(".")) return true;
  for (const fs::path& part : relative) {
    if (part == "node_modules") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zel_include_check SOURCE_DIR\n");
    return 2;
  }
  const fs::path root = argv[1];
  const std::optional<std::vector<Row>> rows = read_code_map(root / "README.md");
  if (!rows || rows->empty()) {
    std::fprintf(stderr, "%s: no code map table under \"## Code map\"\n",
                 (root / "README.md").c_str());
    return 2;
  }
  static const std::regex include_line(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::set<std::string> unmapped;
  int problems = 0;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path relative = fs::relative(it->path(), root);
    if (skipped(relative)) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && is_source(it->path())) files.push_back(relative);
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& relative : files) {
    const std::string file = relative.generic_string();
    std::string folder;
    const Row* row = row_of(*rows, file, folder);
    if (!row) {
      unmapped.insert(relative.parent_path().generic_string() + "/");
      continue;
    }
    std::ifstream in(root / relative);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch match;
      if (!std::regex_search(line, match, include_line)) continue;
      const std::string included = match[1];
      if (!allows(*row, file, included)) {
        std::cout << file << ":" << number << ": includes \"" << included
                  << "\", which the code map does not allow for " << folder << "\n";
        ++problems;
      }
    }
  }
  for (const std::string& folder : unmapped) {
    std::cout << folder << ": holds sources but has no row in the code map\n";
    ++problems;
  }
  return problems == 0 ? 0 : 1;
}
