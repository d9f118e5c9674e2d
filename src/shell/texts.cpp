/*
 * Prints the quick help and the closing banner from the current cursor position on. The help is a
 * table that QuickHelp walks line by line, switching between bright and dim as it goes. Neither
 * function clears the screen or waits for a key; the main loop sees to that around the help.
 */
#include "shell/texts.h"

#include <string>

#include "build.h"

namespace tarq {

namespace {

// One help line: a bright part, then a dim part. An empty part leaves the
// attribute as it is, so the attribute changes exactly at the column
// boundaries of the help table.
struct HelpLine {
  // Null, not an empty string, marks a part that is left out.
  const char* bright;
  const char* dim;
};

// A row with two nulls prints as a blank line. Rows with only a dim part begin with 15 or 16
// blanks to line up under the text above. The 23 rows leave the cursor on row 24 of a cleared
// 25-row screen; from 25 rows on the title would scroll away.
constexpr HelpLine kHelp[] = {
    {"                      Q U I C K    H E L P", nullptr},
    {nullptr, nullptr},
    {"Main Menu    : ", "ESC works the same as selecting Quit."},
    {nullptr, nullptr},
    {"Enter/Edit   : ", "The dim video represents defaults. <CR> accepts default."},
    {nullptr, nullptr},
    {"Plot         : ", "When the plot is on the screen enter `p' to send to printer,"},
    {nullptr, "               any other key returns to menu.  Press ESC to cancel hardcopy"},
    {nullptr, "               before completion."},
    {nullptr, nullptr},
    {"File         : ", "Files are ASCII.  Names can include drive & path."},
    {nullptr, nullptr},
    {"Adj Defaults :", nullptr},
    {"  Gain exp    - ", "alters the distribution of loci, less than 1.0 will shift"},
    {nullptr, "                loci toward Zeros, greater than 1.0 shifts loci toward Poles."},
    {"  Axis line   - ", "The line style on the plot."},
    {"  Number loci - ", "The number of characteristic equations calculated."},
    {"  Print mode  - ", "Alters the space between points on a horizontal pass of the"},
    {nullptr, "                printer."},
    {"  Orientation - ", "The orientation of the hardcopy on paper."},
    {"  Loci Size   - ", "Size of loci on screen in pixel measurement."},
    {"  Unit Circle - ", "Unit circle plotted for discrete system stability analysis."},
    {"Further Help : ", "Refer to documentation file TARQ.DOC"},
};

}  // namespace

void QuickHelp(Console& console) {
  for (const HelpLine& line : kHelp) {
    if (line.bright != nullptr) {
      console.HighVideo();
      console.Write(line.bright);
    }
    if (line.dim != nullptr) {
      console.LowVideo();
      console.Write(line.dim);
    }
    // Runs for every row, including those without any text, which is what makes the blank lines.
    console.WriteLn();
  }
}

// Printed only when the main loop ends through Quit, so the last line holds true.
void ClosingBanner(Console& console) {
  console.WriteLn();
  console.WriteLn();
  console.WriteLn(std::string("   Program : TARQ version ") + ProgramVersion + "  (" +
                  CoprocessorText + ")");
  console.WriteLn(std::string("   Date    : ") + ProgramDate);
  console.WriteLn();
  console.WriteLn("   Normal termination ");
}

}  // namespace tarq
