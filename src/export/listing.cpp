#include "export/listing.h"

#include <algorithm>
#include <cmath>

#include "numeric/numtext.h"
#include "platform/files.h"
#include "platform/line_input.h"
#include "screen/file_dialog.h"

namespace tarq {

std::string ComplexLine(const Complex& z) {
  std::string line = ComplexField(z.Re);
  line += " : ";
  line += ComplexField(z.Im);
  return line;
}

bool HoldsRoot(const Complex& z) { return !std::isnan(z.Re) && !std::isnan(z.Im); }

std::vector<std::string> LocusListingLines(const LocusTable& table, int branchCount,
                                           int numberOfLoci, const ComplexVector& zeros,
                                           int zeroCount) {
  const int rows = std::clamp(numberOfLoci, 0, MaxLocusRows - 1);
  std::vector<std::string> lines;
  for (int j = 1; j <= std::clamp(branchCount, 0, MaxOrder); ++j)
    for (int i = 0; i <= rows; ++i) {
      if (!HoldsRoot(table[i][j])) continue;
      std::string line = ComplexLine(table[i][j]);
      if (i == 0) line += "     <---- Pole #" + IntText(j);
      lines.push_back(std::move(line));
    }
  for (int j = std::clamp(zeroCount, 0, MaxOrder); j >= 1; --j)
    if (HoldsRoot(zeros[j]))
      lines.push_back(ComplexLine(zeros[j]) + "     <---- Zero #" + IntText(j));
  return lines;
}

void WriteLocusListing(Platform& p, const ProgramState& state) {
  Console& console = p.console;
  console.ClrScr();
  console.GotoXY(1, 10);
  if (!state.LociValid) {
    console.WriteLn();
    console.WriteLn("                    No Loci calculated yet.");
    console.WriteLn("                Press any key to continue....");
    WaitForKey(p.keyboard);
    return;
  }
  console.Write("                   Enter the file/path name : ");
  std::string name = WithoutTrailingBlanks(ReadLine(console, p.keyboard, 40));
  // An empty name backs out without a message.
  if (name.empty()) return;

  FileSystem& files = p.files;
  FileKind kind = files.Kind(name);
  if (kind == FileKind::Directory) {
    FileMessage(console, p.keyboard, name + " is a directory; nothing written.");
    return;
  }
  if (kind != FileKind::Missing) {
    console.WriteLn();
    console.Write("                  " + name + " exists. Overwrite ? (y/n) ");
    if (!YesKey(p.keyboard)) return;
  }
  std::vector<std::string> lines = LocusListingLines(
      state.Loci, state.BranchCount, state.Set.NumberOfLoci, state.ZeroList, state.ZeroCount);
  // Only a failure is reported; after a successful write the function returns silently.
  if (FileResult r = files.WriteLines(name, lines); !r)
    FileMessage(console, p.keyboard, "Cannot write " + name + ": " + r.Error);
}

}  // namespace tarq
