#include "entry/tf_file.h"

#include "numeric/numtext.h"
#include "platform/files.h"
#include "platform/line_input.h"
#include "screen/file_dialog.h"
#include "screen/picker.h"

namespace tarq {

namespace {

const std::string Indent(18, ' ');

// " n" and the note of an order line.
std::string OrderLine(int order, const char* note) {
  std::string line(1, ' ');
  line += IntText(order);
  line += "                          : ";
  line += note;
  return line;
}

std::string CoefficientLine(Float value, int power) {
  return ComplexField(value) + "     : Coeff of power " + IntText(power);
}

// The value of line i of the file, "" for a line the file does not have.
std::string WordAt(const std::vector<std::string>& lines, std::size_t i) {
  std::string word = i < lines.size() ? lines[i] : std::string();
  FirstWord(word);
  return word;
}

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

void FirstWord(std::string& line) {
  std::size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) {
    line.clear();
    return;
  }
  std::size_t end = line.find(' ', start);
  line = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<std::string> TfFileLines(const TransferFunction& tf, Float gainLimit) {
  std::vector<std::string> lines;
  lines.push_back(OrderLine(tf.NumOrder, "Degree of numerator "));
  for (int p = tf.NumOrder; p >= 0; --p) lines.push_back(CoefficientLine(tf.NumCoef[p].Re, p));
  lines.push_back(OrderLine(tf.DenOrder, "Degree of denominator "));
  for (int p = tf.DenOrder; p >= 0; --p) lines.push_back(CoefficientLine(tf.DenCoef[p].Re, p));
  lines.push_back(ComplexField(gainLimit) + "     :Upper limit of gain Calculations ");
  return lines;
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
  SplitFileName(name, state.TfFileName, state.TfFileExt);
  if (name.empty()) return;

  // The name comes from a directory anyone may write to: shown, it must
  // not reach the screen with control codes in it.
  const std::string shown = VisibleName(name);
  switch (files.Kind(name)) {
    case FileKind::Missing:
      console.WriteLn();
      console.Write(Indent + shown + " not found ");
      WaitForKey(p.keyboard);
      return;
    case FileKind::Regular:
      break;
    default:
      FileMessage(console, p.keyboard, shown + " is not a regular file; nothing read.");
      return;
  }
  std::vector<std::string> lines;
  // At most 2 * 21 coefficients, two orders and K: 47 lines are all that
  // can ever be read.
  if (FileResult r = files.ReadLines(name, ReadLimits{255, 2 * (MaxOrder + 1) + 5}, lines); !r) {
    FileMessage(console, p.keyboard, "Cannot read " + shown + ": " + r.Error);
    return;
  }

  // Everything is read into a copy first, so that a refused file leaves
  // the transfer function as it was. Coefficients above the orders read
  // keep their earlier values.
  TransferFunction tf = state.Tf;
  std::size_t at = 0;
  auto readOrder = [&](int& order) {
    long long v = IntegerValue(WordAt(lines, at++));
    if (v < 0 || v > MaxOrder) return false;
    order = static_cast<int>(v);
    return true;
  };
  auto readCoefficients = [&](ComplexVector& coef, int order) {
    for (int pw = order; pw >= 0; --pw) coef[pw] = Complex{RealValue(WordAt(lines, at++)), 0};
  };
  if (!readOrder(tf.NumOrder)) {
    FileMessage(console, p.keyboard, shown + ": degree of numerator outside 0..20; nothing read.");
    return;
  }
  readCoefficients(tf.NumCoef, tf.NumOrder);
  if (!readOrder(tf.DenOrder)) {
    FileMessage(console, p.keyboard,
                shown + ": degree of denominator outside 0..20; nothing read.");
    return;
  }
  readCoefficients(tf.DenCoef, tf.DenOrder);
  Float gainLimit = RealValue(WordAt(lines, at));

  state.Tf = tf;
  state.GainLimit = gainLimit;
  state.LociValid = false;
  state.TfDefined = true;
}

}  // namespace tarq
