// The file picker: a prompt for a file spec (a pattern), then a framed list of
// the matching files over the top left of the screen, chosen with the
// arrow keys and Enter.
//
// A file spec is a directory part and a mask: "*.XFR", "plants/*.XFR".
// The directory part ends with the last "/", "\" or ":" of the text. Only
// "/" separates directories on this system; a "\" or ":" before the mask is
// part of the names (so "A:" + a listed name is a name that exists).
//
// The list's grid runs along the rows: entry k (from 1) stands in column
// (k - 1) mod Cols and row (k - 1) div Cols, 14 screen columns per entry.
// A column holds at most 22 names, so 1..21 entries take one column, 22..43
// two, and so on up to five. Longer lists keep five columns and scroll by
// rows inside a box of 22 rows.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"

namespace tarq {

inline constexpr const char* NoMatch = "no match";
inline constexpr int MaxSpecLength = 255;
inline constexpr int PickColumnWidth = 14;
inline constexpr int PickNameWidth = 12;  // the width a name is shown in
inline constexpr int PickMaxCols = 5;
inline constexpr int PickMaxRows = 22;

// The names of one pick, whole, in the order they are shown.
using PickNames = std::vector<std::string>;

struct PickResult {
  std::string Chosen;    // the name chosen, without directory, or "no match"
  bool Matched = false;  // false when nothing matched the file spec
};

// Writes "File specs : " at the cursor, lets the user edit Dir followed by
// Mask, lists the matches and returns the choice. Dir and Mask become the
// two parts of the file spec the user accepted. The screen under the
// list is restored; the cursor is shown again at the end.
PickResult PickFile(Console& console, Keyboard& keyboard, FileSystem& files, std::string& dir,
                    std::string& mask);

// Edits one line at the cursor, starting from dir + mask. Enter (or Esc)
// accepts. The first other key replaces the default. Backspace, Del and
// Left take back a character; other extended keys beep; control codes are
// ignored; a character past 255 beeps.
void EditFileSpec(Console& console, Keyboard& keyboard, std::string& spec, const std::string& dir,
                  const std::string& mask);

// The entries that match spec, "." left out; plain directories (attribute
// exactly 10h) left out too unless includeDirs, which lists them as
// "<name>" cut to 12 characters.
void ListDirectory(FileSystem& files, const std::string& spec, PickNames& names, bool includeDirs);

// Bracketed names first, then the others, each group in ascending order
// of character codes (a prefix first).
void SortFileNames(PickNames& names);

// Columns and rows of the grid for count entries; `visibleRows` is how many
// of the rows the box shows at once.
struct PickLayout {
  int Cols = 1, Rows = 1, VisibleRows = 1;
};
PickLayout LayoutFor(int count);

// The highlight loop over names laid out in cols columns, showing
// visibleRows rows from (left, top). Key codes are compared as they come:
// 80 moves down, 77 right, 75 left, 72 up, with the wraps of the grid, so
// the capitals "P", "M", "K" and "H" move too. Enter ends the loop with
// `selected` (from 1) the entry chosen.
void PickFromList(Console& console, Keyboard& keyboard, int left, int top, int visibleRows,
                  int cols, const PickNames& names, int& selected);

// Dir is spec up to and with its last "/", "\" or ":"; mask the rest.
void SplitFileSpec(const std::string& spec, std::string& dir, std::string& mask);

// A name as the list shows it: bytes that are control codes become "?",
// and a name longer than 12 characters keeps its first 6 and last 5 with
// a "~" between them.
std::string ShownName(const std::string& name);

}  // namespace tarq
