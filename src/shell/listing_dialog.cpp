#include "shell/listing_dialog.h"

#include "platform/files.h"
#include "platform/line_input.h"
#include "screen/file_dialog.h"

namespace tarq {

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
  std::vector<std::string> lines = LocusListingLines(state.Result, state.Set.NumberOfLoci);
  if (FileResult r = files.WriteLines(name, lines); !r)
    FileMessage(console, p.keyboard, "Cannot write " + name + ": " + r.Error);
}

}  // namespace tarq
