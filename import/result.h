#pragma once

// How the import says that something went wrong, one way for every stage: a Result holds the
// value or the Problem, the sentence the user reads after the file's name ("declares 3535352353
// points in 39 bytes"). The name goes before it once, where it is shown, by the caller that knows
// the name the user gave ("-" for standard input), so no sentence is edited after it is written.
// What the user should know of a file imported all the same is a Note: its kind and the file it
// is about, made a sentence only where it is shown.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace zel::import {

struct Problem {
  std::string sentence;  // after "NAME: "
  bool operator==(const Problem&) const = default;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : held_(std::in_place_index<0>, std::move(value)) {}
  Result(Problem problem) : held_(std::in_place_index<1>, std::move(problem)) {}

  bool ok() const { return held_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(held_); }
  const T& value() const& { return std::get<0>(held_); }
  T&& value() && { return std::get<0>(std::move(held_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Problem& problem() const { return std::get<1>(held_); }
  // The problem's sentence; empty when there is a value.
  std::string_view sentence() const { return ok() ? std::string_view() : problem().sentence; }

 private:
  std::variant<T, Problem> held_;
};

// A check with nothing to give but whether it passed.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Problem problem) : problem_(std::move(problem)) {}

  bool ok() const { return !problem_; }
  explicit operator bool() const { return ok(); }
  const Problem& problem() const { return *problem_; }
  std::string_view sentence() const { return ok() ? std::string_view() : problem_->sentence; }

 private:
  std::optional<Problem> problem_;
};

// "bunny.obj: has no faces or lines to draw": a sentence after the name it is about.
inline std::string named(std::string_view name, std::string_view sentence) {
  return std::string(name) + ": " + std::string(sentence);
}

enum class NoteKind {
  material_not_found,    // an OBJ file's material file is missing
  material_outside,      // it lies outside the mesh's folder
  material_not_regular,  // it is a folder, a FIFO, a device
  material_unreadable,   // it could not be opened: Note::reason says why
};

struct Note {
  NoteKind kind = NoteKind::material_not_found;
  std::string file;    // as the mesh names it: "boat.mtl"
  std::string reason;  // the system's words, for material_unreadable
  bool operator==(const Note&) const = default;
};

// 'material file "boat.mtl" not found; lines in colour 15': line_colour is the colour the lines
// the note speaks of are drawn in (15, or the one every line is given).
inline std::string note_sentence(const Note& note, int line_colour) {
  std::string text = "material file \"" + note.file + "\" ";
  switch (note.kind) {
    case NoteKind::material_not_found:
      text += "not found";
      break;
    case NoteKind::material_outside:
      text += "is outside the mesh's folder";
      break;
    case NoteKind::material_not_regular:
      text += "is not a regular file";
      break;
    case NoteKind::material_unreadable:
      text += "is " + note.reason;
      break;
  }
  return text + "; lines in colour " + std::to_string(line_colour);
}

}  // namespace zel::import
