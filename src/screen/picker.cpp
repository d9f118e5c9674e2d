#include "screen/picker.h"

#include <algorithm>
#include <memory>

#include "screen/toolkit.h"

namespace tarq {

namespace {

constexpr std::uint8_t BoxAttr = 0x02;  // green on black

bool Bracketed(const std::string& s) { return !s.empty() && s[0] == '<'; }

// Clears the screen from (col, row) over `length` characters of text that
// may have wrapped onto the following rows, and puts the cursor back.
void ClearText(Console& console, int col, int row, std::size_t length) {
  console.GotoXY(col, row);
  console.ClrEol();
  // Counted in cells from column 1 of the first row. On 80 columns, 100 characters from column 14
  // end at 113, so one further row is cleared.
  std::size_t end = static_cast<std::size_t>(col - 1) + length;
  for (int r = row + 1; r <= ScreenRows && static_cast<std::size_t>(r - row) * ScreenCols < end;
       ++r) {
    console.GotoXY(1, r);
    console.ClrEol();
  }
  console.GotoXY(col, row);
}

void Bell(Console& console) { console.Write("\a"); }

}  // namespace

std::string ShownName(const std::string& name) {
  std::string shown = VisibleName(name);
  // 6 + 1 + 5 fills the 12 places: "ABCDEFGHIJKLM.XFR" is shown as "ABCDEF~M.XFR".
  if (shown.size() > PickNameWidth)
    shown = shown.substr(0, 6) + "~" + shown.substr(shown.size() - 5);
  return shown;
}

void SplitFileSpec(const std::string& spec, std::string& dir, std::string& mask) {
  std::size_t p = spec.find_last_of("\\:/");
  if (p == std::string::npos) {
    dir.clear();
    mask = spec;
  } else {
    dir = spec.substr(0, p + 1);
    mask = spec.substr(p + 1);
  }
}

void EditFileSpec(Console& console, Keyboard& keyboard, std::string& spec, const std::string& dir,
                  const std::string& mask) {
  console.ClrEol();
  const int col = console.WhereX(), row = console.WhereY();
  spec = dir + mask;
  console.Write(spec);
  console.GotoXY(col, row);

  int k = keyboard.ReadKey();
  // Only Enter and Esc keep the default; even an arrow key clears it.
  if (k != key::Enter && k != key::Esc) {
    // The first key throws the default away and then counts as typed.
    ClearText(console, col, row, spec.size());
    spec.clear();
    for (;;) {
      // Folds the second code into an ordinary key before the tests below; otherwise a scan code
      // such as 77 would be typed as "M".
      if (k == key::Extended) k = keyboard.ReadKey() == key::Left ? key::Backspace : key::Bell;
      if (k == key::Esc || k == key::Enter) break;
      if (k == key::Backspace || k == key::Del127) {
        if (!spec.empty()) {
          // The length before the removal, so that the clearing also covers the character taken
          // back.
          std::size_t shown = spec.size();
          spec.pop_back();
          ClearText(console, col, row, shown);
          console.Write(spec);
        }
      } else if (k == key::Bell) {
        Bell(console);
      } else if (k >= 32) {
        if (spec.size() >= MaxSpecLength) {
          Bell(console);
        } else {
          spec.push_back(static_cast<char>(k));
          console.Write(std::string(1, static_cast<char>(k)));
        }
      }
      k = keyboard.ReadKey();
    }
  }
  console.WriteLn();
}

void ListDirectory(FileSystem& files, const std::string& spec, PickNames& names, bool includeDirs) {
  names.clear();
  // The directory searched is the part up to the last "/"; what stands
  // between it and the mask ("A:", "..\") is the start the names must have.
  std::size_t slash = spec.find_last_of('/');
  // "plants/A:*.XFR" searches "plants/" for names that start with "A:" and whose remainder matches
  // "*.XFR".
  std::string searchDir = slash == std::string::npos ? "" : spec.substr(0, slash + 1);
  std::string prefix, mask;
  SplitFileSpec(spec.substr(searchDir.size()), prefix, mask);
  std::vector<DirEntry> entries;
  // A directory that cannot be listed leaves names empty, which PickFile treats as no match.
  if (!files.ListDirectory(searchDir, entries)) return;
  for (const DirEntry& e : entries) {
    if (e.Name == ".") continue;
    if (e.Name.compare(0, prefix.size(), prefix) != 0) continue;
    // The prefix is dropped from the listed name because SplitFileSpec leaves it in the directory
    // part; joining the two gives the full name again.
    std::string rest = e.Name.substr(prefix.size());
    if (!MatchesMask(rest, mask)) continue;
    // An exact comparison: an entry with further attribute bits set is listed like a file.
    if (e.Attr == attr::Directory) {
      if (!includeDirs) continue;
      names.push_back(("<" + rest + ">").substr(0, PickNameWidth));
    } else {
      names.push_back(rest);
    }
  }
}

void SortFileNames(PickNames& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    if (Bracketed(a) != Bracketed(b)) return Bracketed(a);
    return a < b;  // by unsigned character codes, a prefix first
  });
}

PickLayout LayoutFor(int count) {
  PickLayout l;
  // 21 entries give one column of 21 rows, 22 give two of 11. At 111 the columns stop at 5 and the
  // 23 rows exceed the box, so the list scrolls.
  l.Cols = std::min(count / PickMaxRows + 1, PickMaxCols);
  l.Rows = std::max(1, (count + l.Cols - 1) / l.Cols);
  l.VisibleRows = std::min(l.Rows, PickMaxRows);
  return l;
}

void PickFromList(Console& console, Keyboard& keyboard, int left, int top, int visibleRows,
                  int cols, const PickNames& names, int& selected) {
  const int count = static_cast<int>(names.size());
  int first = 0;  // the grid row shown in the box's top row
  auto rowOf = [&](int k) { return (k - 1) / cols; };
  auto draw = [&](int k) {
    console.GotoXY(PickColumnWidth * ((k - 1) % cols) + left, rowOf(k) - first + top);
    console.Write(ShownName(names[k - 1]));
  };
  // Brings the selected row into the box, redrawing it all when it moved.
  auto scrollTo = [&](int k) {
    int r = rowOf(k);
    // Moves the box as little as possible: with 22 rows shown from row 0, selecting row 22 makes
    // row 1 the first.
    int newFirst = std::clamp(first, r - visibleRows + 1, r);
    if (newFirst == first) return;
    first = newFirst;
    console.LowVideo();
    for (int row = 0; row < visibleRows; ++row) {
      // Blanks the row first, since a shorter name would leave the tail of the one it replaces.
      FillCells(console, top + row, left, 1, PickColumnWidth * cols - 2, ' ', BoxAttr);
      for (int c = 0; c < cols; ++c) {
        int e = (first + row) * cols + c + 1;
        if (e <= count) draw(e);
      }
    }
  };
  // Draws nothing when the selection is already in view, so the caller must have written the first
  // rows beforehand.
  scrollTo(selected);
  console.HighVideo();
  draw(selected);
  int k;
  do {
    k = keyboard.ReadKey();
    int previous = selected;
    switch (k) {
      case key::Down:
        // With 45 names in 3 columns, Down from 44 gives 47 and wraps to 2, the same column; Up
        // from 2 goes back to 44.
        selected += cols;
        if (selected > count) selected -= count;
        break;
      case key::Right:
        if (++selected > count) selected = 1;
        break;
      case key::Left:
        if (--selected < 1) selected = count;
        break;
      case key::Up:
        selected -= cols;
        if (selected < 1) selected += count;
        break;
      default:
        break;
    }
    // The wraps can leave the grid on a long scrolled list, never the list.
    selected = std::clamp(selected, 1, count);
    console.LowVideo();
    // Removes the old highlight before scrolling, while its row still lies inside the box;
    // afterwards it could be written outside.
    draw(previous);
    scrollTo(selected);
    console.HighVideo();
    draw(selected);
  } while (k != key::Enter);
}

PickResult PickFile(Console& console, Keyboard& keyboard, FileSystem& files, std::string& dir,
                    std::string& mask) {
  console.Write("File specs : ");
  std::string spec;
  EditFileSpec(console, keyboard, spec, dir, mask);
  PickNames names;
  ListDirectory(files, spec, names, false);
  bool matched = !names.empty();
  // Keeps the list from being empty, so the highlight loop and names[selected - 1] have an entry
  // to work on; matched was taken before this.
  if (!matched) names.push_back(NoMatch);
  SortFileNames(names);
  PickLayout layout = LayoutFor(static_cast<int>(names.size()));
  const int height = layout.VisibleRows + 2, width = PickColumnWidth * layout.Cols + 3;

  HideCursor(console);
  auto buffer = std::make_unique<RegionBuffer>();
  bool saved = SaveRegion(console, 1, 1, height, width, *buffer);
  DrawBox(console, 1, 1, height, width, BoxAttr, BoxAttr, BoxStyles[0], true);
  console.LowVideo();
  console.WriteLn();
  int k = 1;
  for (int r = 0; r < layout.VisibleRows; ++r) {
    for (int c = 0; c < layout.Cols; ++c, ++k) {
      console.GotoXY(PickColumnWidth * c + 3, r + 2);
      if (k <= static_cast<int>(names.size())) console.Write(ShownName(names[k - 1]));
    }
    console.WriteLn();
  }
  int selected = 1;
  // Column 3 and row 2 are where the loop above wrote the first name, so the highlight lands
  // exactly on the names.
  PickFromList(console, keyboard, 3, 2, layout.VisibleRows, layout.Cols, names, selected);
  if (saved) RestoreRegion(console, *buffer);

  PickResult result{names[selected - 1], matched};
  // Done whether or not anything matched, so the caller gets the accepted spec back either way.
  SplitFileSpec(spec, dir, mask);
  ShowCursor(console);
  return result;
}

}  // namespace tarq
