#include "entry/tf_file.h"

#include "formats/text_lines.h"
#include "numeric/numtext.h"
#include "platform/files.h"
#include "platform/line_input.h"
#include "screen/file_dialog.h"
#include "screen/picker.h"

namespace tarq {

namespace {

const std::string Indent(18, ' ');

}  // namespace

void SplitFileName(const std::string& fullName, std::string& name, std::string& ext) {
  std::size_t dot = fullName.find('.');
  if (dot == std::string::npos) {
    name = fullName;
    ext.assign(1, ' ');
  } else {
    name = fullName.substr(0, dot);
    ext = fullName.substr(dot + 1, 3);
  }
}

TfFileLoad LoadTfFile(FileSystem& files, const std::string& name, const TransferFunction& start) {
  const FileKind kind = files.Kind(name);
  const TfLineReader read = [&](const LineTaker& take) -> std::optional<std::string> {
    if (FileResult r = files.ReadEachLine(name, MaxTextLineLength, take); !r) return r.Error;
    return std::nullopt;
  };
  return LoadTfFile(kind == FileKind::Missing   ? TfFileKind::Missing
                    : kind == FileKind::Regular ? TfFileKind::Regular
                                                : TfFileKind::Other,
                    VisibleName(name), read, start);
}

void WriteTfFile(Platform& p, ProgramState& state) {
  Console& console = p.console;
  if (!state.TfDefined) {
    console.ClrScr();
    console.GotoXY(1, 10);
    console.WriteLn();
    console.WriteLn("                No transfer function loaded yet.");
    console.WriteLn("                   Press any key to continue");
    WaitForKey(p.keyboard);
    return;
  }
  // The values as they are now: nothing below changes them.
  const TransferFunction tf = state.Tf;
  const Float gainLimit = state.GainLimit;

  console.ClrScr();
  console.GotoXY(1, 8);
  console.LowVideo();
  console.WriteLn("        The transfer function will be written as text");
  console.WriteLn("             file with a polynomial description.");
  console.WriteLn();
  console.HighVideo();
  console.Write("                Enter the file/path name (");
  console.LowVideo();
  console.Write(VisibleName(state.TfFileName + "." + state.TfFileExt));
  console.HighVideo();
  console.Write(") : ");
  std::string typed = WithoutTrailingBlanks(ReadLine(console, p.keyboard, 255));

  std::string name;
  if (typed.empty()) {
    name = state.TfFileName + "." + state.TfFileExt;
  } else {
    name = typed;
    if (name.find('.') == std::string::npos) name += "." + state.TfFileExt;
    SplitFileName(name, state.TfFileName, state.TfFileExt);
  }
  // After a failed pick the extension is one blank: "PLANT. " is "PLANT.".
  name = WithoutTrailingBlanks(name);

  FileSystem& files = p.files;
  FileKind kind = files.Kind(name);
  if (kind == FileKind::Directory) {
    FileMessage(console, p.keyboard, VisibleName(name) + " is a directory; nothing written.");
    return;
  }
  if (kind != FileKind::Missing) {
    console.WriteLn();
    console.Write(Indent + VisibleName(name) + " exists. Overwrite ? (y/n) ");
    if (!YesKey(p.keyboard)) return;
  }
  if (FileResult r = files.WriteLines(name, TfFileLines(tf, gainLimit)); !r)
    FileMessage(console, p.keyboard, "Cannot write " + VisibleName(name) + ": " + r.Error);
}

void ReadTfFile(Platform& p, ProgramState& state) {
  Console& console = p.console;
  if (state.TfDefined) {
    console.ClrScr();
    console.GotoXY(1, 10);
    console.WriteLn("              This will overwrite current transfer function.");
    console.WriteLn();
    console.Write("                         OK to continue ? (y/n) ");
    int k = p.keyboard.ReadKey();
    if (k == key::Extended) p.keyboard.ReadKey();  // an extended key goes on, taken whole
    if (k == 'N' || k == 'n') return;
  }
  console.ClrScr();
  console.GotoXY(15, 10);
  FileSystem& files = p.files;
  PickResult pick = PickFile(console, p.keyboard, files, state.TfFileDir, state.TfFileMask);
  std::string name = pick.Matched ? state.TfFileDir + pick.Chosen : std::string();
  ReadTfFileNamed(p, state, name);
}

void ReadTfFileNamed(Platform& p, ProgramState& state, const std::string& name) {
  Console& console = p.console;
  FileSystem& files = p.files;
  SplitFileName(name, state.TfFileName, state.TfFileExt);
  if (name.empty()) return;

  TfFileLoad load = LoadTfFile(files, name, state.Tf);
  if (load.Outcome == TfFileLoad::Status::Missing) {
    console.WriteLn();
    console.Write(Indent + load.Message + " ");
    WaitForKey(p.keyboard);
    return;
  }
  if (!load) {
    FileMessage(console, p.keyboard, load.Message);
    return;
  }
  state.Tf = load.Contents.Tf;
  state.GainLimit = load.Contents.GainLimit;
  state.LociValid = false;
  state.TfDefined = true;
}

}  // namespace tarq
