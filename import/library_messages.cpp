/*
 * Turns an error message into the words that follow a file's name in a refusal. library_sentence
 * first tidies the spaces and takes out the path, end dots and a validation prefix, then tries a
 * table of known messages. What matches none has its structure names put into words and its
 * leading tag, if split_tag accepts one, moved into the sentence. The table must come before the
 * rewording, as some of its patterns look for those structure names.
 */
#include "import/library_messages.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <utility>

namespace zel::import {

namespace {

// The cast matters for bytes above 127: where char is signed they would be negative, which
// std::isspace does not allow.
bool is_space(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Runs of white space as one space, none at either end.
std::string single_spaced(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (is_space(c)) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void erase_all(std::string& text, const std::string& part) {
  // An empty part would be found at once and erase nothing, so the loop below would never end.
  if (part.empty()) return;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
    text.erase(at, part.size());
  }
}

// "mNumMeshes" is "number of meshes", "aiNodeAnim" "node anim", "mFaces[11]" "faces 11".
std::string words_of_name(const std::string& name) {
  std::string core = name;
  std::string number;
  if (const std::size_t bracket = core.find('['); bracket != std::string::npos) {
    // Leaves out both brackets: in mFaces[11] the size is 10 and bracket 6, so 2 characters from
    // position 7 give 11.
    number = core.substr(bracket + 1, core.size() - bracket - 2);
    core.erase(bracket);
  }
  if (core.starts_with("ai")) {
    core.erase(0, 2);
  } else if (core.size() > 1 && core[0] == 'm' &&
             std::isupper(static_cast<unsigned char>(core[1]))) {
    core.erase(0, 1);
  }
  std::string out;
  bool count = false;
  if (core.starts_with("Num") && core.size() > 3) {
    core.erase(0, 3);
    count = true;
  }
  for (std::size_t i = 0; i < core.size(); ++i) {
    const char c = core[i];
    if (std::isupper(static_cast<unsigned char>(c)) && i > 0) out += ' ';
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (count) out = "number of " + out;
  if (!number.empty()) out += " " + number;
  return out;
}

// The library's names of its structures ("aiMesh::mFaces[11]::mIndices[0]") as words.
std::string without_internal_names(const std::string& text) {
  static const std::regex chain(
      R"(\b(ai[A-Z]\w*|m[A-Z]\w*)(\[\d+\])?((::|\.)(m?[A-Za-z]\w*)(\[\d+\])?)*)");
  std::string out;
  auto last = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), chain), end; it != end; ++it) {
    out.append(last, text.cbegin() + it->position());
    const std::string whole = it->str();
    std::string words;
    std::size_t start = 0;
    while (start <= whole.size()) {
      // npos is the largest value, so min gives the nearer separator, or npos when neither is
      // left.
      std::size_t sep = std::min(whole.find("::", start), whole.find('.', start));
      if (sep == std::string::npos) sep = whole.size();
      words += (words.empty() ? "" : ", ") + words_of_name(whole.substr(start, sep - start));
      // Steps over :: by two and a dot by one; after the last name sep is the length, so start
      // passes it and the loop ends.
      start = sep + (whole.compare(std::min(sep, whole.size()), 2, "::") == 0 ? 2 : 1);
    }
    out += words;
    last = text.cbegin() + it->position() + it->length();
  }
  out.append(last, text.cend());
  return out;
}

// The tag a reader puts before its message ("OBJ: ...", "GLTF: ...", "[SMD/VTA] ..."), when
// there is one.
std::pair<std::string, std::string> split_tag(const std::string& text) {
  static const std::regex tagged(R"(^([A-Za-z][A-Za-z0-9]{1,11}): (.*)$)");
  static const std::regex bracketed(R"(^\[([A-Za-z0-9/]{2,12})\] (.*)$)");
  std::smatch m;
  // The dot in these patterns stops at a line break, so regex_match needs the single-spaced text
  // library_sentence passes on.
  if (std::regex_match(text, m, bracketed)) return {m[1].str(), m[2].str()};
  if (std::regex_match(text, m, tagged)) {
    const std::string tag = m[1].str();
    bool upper = true;
    for (const char c : tag) upper = upper && !std::islower(static_cast<unsigned char>(c));
    // A word before a colon counts as a tag only without lower-case letters, apart from the two
    // named here, so "Error: ..." stays whole.
    if (upper || tag == "Obj" || tag == "OpenGEX") return {tag == "Obj" ? "OBJ" : tag, m[2].str()};
  }
  return {"", text};
}

std::string lower_first(std::string text) {
  // "Invalid face index" and "A node", but not "GLTF" or "XML" at the start.
  if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0])) &&
      !std::isupper(static_cast<unsigned char>(text[1]))) {
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  }
  return text;
}

}  // namespace

std::string library_sentence(std::string_view message, std::string_view path) {
  std::string text = single_spaced(message);
  if (!path.empty()) {
    // The space before the name goes with it, so no double space is left in the sentence.
    erase_all(text, " \"" + std::string(path) + "\"");
    erase_all(text, ' ' + std::string(path));
  }
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  if (text.starts_with("Validation failed: ")) text.erase(0, 19);

  static const std::pair<std::regex, std::string> kKnown[] = {
      {std::regex(R"(^aiMesh::mFaces\[\d+\]::mIndices\[\d+\] is out of range$)"),
       "has a face with a point it does not have"},
      {std::regex(R"(^aiScene::mNumMeshes is 0.*)"), "has no faces or lines to draw"},
      {std::regex(R"(^OBJ-file is too small$)"), "is too small to be an OBJ file"},
      {std::regex(R"(^No suitable reader found for the file format of file.*)"),
       "is in no format the mesh reader knows"},
      {std::regex(R"re(^Cannot parse string "(.*)" as a real number.*)re"),
       "has \"$1\" where a number should be"},
  };
  for (const auto& [pattern, sentence] : kKnown) {
    // Each pattern covers the whole message, so the replacement is the full sentence, with $1
    // filled from the quoted text: "1.x" gives has "1.x" where a number should be.
    if (std::regex_match(text, pattern)) return std::regex_replace(text, pattern, sentence);
  }
  text = single_spaced(without_internal_names(text));
  // Reached by a message that was empty or held only dots and spaces.
  if (text.empty()) return "cannot be read";
  const auto [tag, rest] = split_tag(text);
  if (!tag.empty()) return "cannot be read as " + tag + ": " + lower_first(rest);
  return "cannot be read: " + lower_first(text);
}

}  // namespace zel::import
