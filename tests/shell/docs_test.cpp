// The shipped documents and examples, and what `make install` puts where.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "shell/command_line.h"
#include "support/harness.h"

namespace tarq::test {
namespace {

namespace fs = std::filesystem;

const fs::path SourceDir = TARQ_SOURCE_DIR;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Splits a file into its lines, failing on any line end other than CR LF
// (a bare LF, a bare CR, or a last line without its end).
std::vector<std::string> CrLfLines(const fs::path& path) {
  const std::string bytes = ReadBytes(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t lf = bytes.find('\n', start);
    if (lf == std::string::npos) {
      ADD_FAILURE() << path.filename() << ": last line has no CR LF";
      break;
    }
    std::string line = bytes.substr(start, lf - start);
    if (line.empty() || line.back() != '\r') {
      ADD_FAILURE() << path.filename() << " line " << lines.size() + 1 << ": LF without CR";
    } else {
      line.pop_back();
    }
    if (line.find('\r') != std::string::npos)
      ADD_FAILURE() << path.filename() << " line " << lines.size() + 1 << ": stray CR";
    lines.push_back(line);
    start = lf + 1;
  }
  return lines;
}

TEST(Manual, IsPlainAsciiWithCrLfAndShortLines) {
  const std::vector<std::string> lines = CrLfLines(SourceDir / "TARQ.DOC");
  ASSERT_GT(lines.size(), 100u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 78u) << "line " << i + 1 << ": " << lines[i];
    for (unsigned char c : lines[i])
      EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << "line " << i + 1 << " holds byte " << int(c);
  }
}

// The manual and the man page must keep up with the program: every item
// the main menu shows, and every variable that --help names.
TEST(Manual, NamesEveryMenuItemAndVariable) {
  const std::string manual = ReadBytes(SourceDir / "TARQ.DOC");
  const std::string page = ReadBytes(SourceDir / "tarq.1");

  ProgramRun run(Keys{}, StopAtKeyWait());
  run.Run();
  for (int row = 11; row <= 19; ++row) {
    const std::string text = Row(run.console, row);
    ASSERT_GT(text.size(), 16u) << ScreenDump(run.console);
    const std::string item = text.substr(16);
    EXPECT_NE(manual.find(item), std::string::npos) << item;
  }

  const std::string usage = UsageText();
  int found = 0;
  for (std::size_t at = usage.find("TARQ_"); at != std::string::npos;
       at = usage.find("TARQ_", at + 1)) {
    std::size_t end = at + 5;
    while (end < usage.size() && std::isupper(static_cast<unsigned char>(usage[end]))) ++end;
    const std::string name = usage.substr(at, end - at);
    ++found;
    EXPECT_NE(manual.find(name), std::string::npos) << name;
    EXPECT_NE(page.find(name), std::string::npos) << name;
  }
  EXPECT_GE(found, 3);
}

// The text of `doc` from `start` up to `end` (or to the end of the file).
std::string Section(const std::string& doc, const std::string& start, const std::string& end) {
  const std::size_t from = doc.find(start);
  if (from == std::string::npos) {
    ADD_FAILURE() << "no " << start;
    return "";
  }
  const std::size_t to = doc.find(end, from + start.size());
  return doc.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// True when `word` stands in `text` with no letter or digit beside it.
bool HasName(const std::string& text, const std::string& word) {
  auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const std::size_t after = at + word.size();
    if ((at == 0 || !alnum(text[at - 1])) && (after == text.size() || !alnum(text[after])))
      return true;
  }
  return false;
}

// Every adapter the graphics kernel emulates is named where TARQ_ADAPTER
// is described: in the manual, the man page and the README.
TEST(Manual, ListsEveryAdapter) {
  const std::string manual = ReadBytes(SourceDir / "TARQ.DOC");
  const std::string page = ReadBytes(SourceDir / "tarq.1");
  const std::string readme = ReadBytes(SourceDir / "README.md");
  const std::string sections[] = {
      Section(manual, "\r\nTARQ_ADAPTER\r\n", "\r\n\r\n"),
      Section(page, ".B TARQ_ADAPTER\n", ".TP\n"),
      Section(readme, "| `TARQ_ADAPTER` |", "\n"),
      Section(UsageText(), "TARQ_ADAPTER", "TARQ_DISPLAY"),
  };
  std::istringstream names{std::string(AdapterNames())};
  int count = 0;
  for (std::string item; std::getline(names, item, ',');) {
    std::istringstream words(item);
    std::string name;
    words >> name;  // "vga (the default)" names vga
    ++count;
    for (const std::string& section : sections)
      EXPECT_TRUE(HasName(section, name)) << name << " in\n" << section;
  }
  EXPECT_EQ(count, 8);
}

// The version is set once, in CMake; the program, the man page, the
// manual and the changelog's latest release follow it.
TEST(Manual, VersionIsTheProjectVersion) {
  const std::string version = TARQ_VERSION;
  EXPECT_EQ(VersionText().rfind("TARQ version " + version + " (", 0), 0u) << VersionText();
  const std::string page = ReadBytes(SourceDir / "tarq.1");
  EXPECT_NE(page.find("\"TARQ " + version + "\""), std::string::npos) << "the .TH line";
  EXPECT_NE(page.find("\"TARQ version " + version + " ("), std::string::npos);
  const std::string manual = ReadBytes(SourceDir / "TARQ.DOC");
  EXPECT_NE(manual.find("prints \"TARQ version " + version + "\""), std::string::npos);
  const std::string changelog = ReadBytes(SourceDir / "CHANGELOG.md");
  const std::size_t release = changelog.find("\n## [", changelog.find("## [Unreleased]") + 1);
  ASSERT_NE(release, std::string::npos);
  const std::string heading = "\n## [" + version + "]";
  EXPECT_EQ(changelog.substr(release, heading.size()), heading);
}

// A polynomial from the highest power down, evaluated by Horner's scheme.
std::complex<double> Evaluate(const std::vector<double>& coef, std::complex<double> s) {
  std::complex<double> value = 0;
  for (double c : coef) value = value * s + c;
  return value;
}

struct XfrFile {
  std::vector<double> Num, Den;  // from the highest power down
  double K = 0;
};

// True when `text` follows `shape`, where "9" stands for any digit, "s" for
// a blank or a minus sign, "e" for a plus or a minus sign.
bool HasShape(const std::string& text, const std::string& shape) {
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool ok = shape[i] == '9'   ? std::isdigit(static_cast<unsigned char>(c)) != 0
                    : shape[i] == 's' ? c == ' ' || c == '-'
                    : shape[i] == 'e' ? c == '+' || c == '-'
                                      : c == shape[i];
    if (!ok) return false;
  }
  return true;
}

// `tarq`'s value field: sign position, 11 digits, exponent of 2 digits.
const std::string Field = "s9.9999999999Ee99";

// Reads an example by the file layout: each value in the value field at the
// start of its line, the degrees as plain integers.
XfrFile ReadExample(const fs::path& path) {
  const std::vector<std::string> lines = CrLfLines(path);
  XfrFile tf;
  std::size_t at = 0;
  auto poly = [&](std::vector<double>& coef, const std::string& which) {
    const std::string note = "                          : Degree of " + which + " ";
    const std::string line = at < lines.size() ? lines[at] : "";
    std::size_t digits = 1;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    if (line.empty() || line[0] != ' ' || digits == 1 || line.substr(digits) != note) {
      ADD_FAILURE() << path.filename() << " line " << at + 1 << " is no degree line: " << line;
      return;
    }
    const int order = std::stoi(line.substr(1, digits - 1));
    EXPECT_LE(order, 20);
    for (int p = order; p >= 0; --p) {
      ++at;
      ASSERT_LT(at, lines.size()) << path.filename() << " ends early";
      const std::string& c = lines[at];
      EXPECT_TRUE(c.size() > 17 && HasShape(c.substr(0, 17), Field) &&
                  c.substr(17) == "     : Coeff of power " + std::to_string(p))
          << path.filename() << ": " << c;
      coef.push_back(std::stod(c.substr(0, 17)));
    }
    ++at;
  };
  poly(tf.Num, "numerator");
  poly(tf.Den, "denominator");
  EXPECT_EQ(lines.size(), tf.Num.size() + tf.Den.size() + 3) << path.filename();
  if (at < lines.size()) {
    const std::string& k = lines[at];
    EXPECT_TRUE(k.size() > 17 && HasShape(k.substr(0, 17), Field) &&
                k.substr(17) == "     :Upper limit of gain Calculations ")
        << k;
    tf.K = std::stod(k.substr(0, 17));
  }
  return tf;
}

TEST(Examples, TransferFunctionsHaveTheRootsTheManualGives) {
  using C = std::complex<double>;
  struct Case {
    const char* file;
    std::vector<C> zeros, poles;
    double k;
  };
  const Case cases[] = {
      {"TYPE1.XFR", {}, {0.0, -1.0, -2.0}, 20},
      {"LEAD.XFR", {-2.0}, {0.0, -10.0, C(-1, 2), C(-1, -2)}, 200},
      {"ZEROPAIR.XFR", {C(-2, 3), C(-2, -3)}, {0.0, -2.0, -5.0}, 10},
      {"DISCRETE.XFR", {-1.0}, {0.6, C(0.5, 0.5), C(0.5, -0.5)}, 0.5},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.file);
    const XfrFile tf = ReadExample(SourceDir / "examples" / tc.file);
    // Monic, with one root for each degree, and each root a root.
    ASSERT_EQ(tf.Num.size(), tc.zeros.size() + 1);
    ASSERT_EQ(tf.Den.size(), tc.poles.size() + 1);
    EXPECT_EQ(tf.Num.front(), 1.0);
    EXPECT_EQ(tf.Den.front(), 1.0);
    for (C z : tc.zeros) EXPECT_LT(std::abs(Evaluate(tf.Num, z)), 1e-9) << z;
    for (C p : tc.poles) EXPECT_LT(std::abs(Evaluate(tf.Den, p)), 1e-9) << p;
    EXPECT_EQ(tf.K, tc.k);
  }
}

TEST(Examples, TemplateHoldsEveryMarkerOnItsOwnLine) {
  const std::vector<std::string> lines = CrLfLines(SourceDir / "examples" / "ROOTTARQ.PLT");
  const char* markers[] = {"@XAXIS", "@YAXIS", "@POLE", "@ZERO", "@LOCI"};
  for (const char* marker : markers) {
    int count = 0;
    for (const std::string& line : lines) {
      if (line.find(marker) == std::string::npos) continue;
      ++count;
      // A second marker on the line would be lost: the first one decides.
      int others = 0;
      for (const char* other : markers) others += line.find(other) != std::string::npos;
      EXPECT_EQ(others, 1) << line;
    }
    EXPECT_EQ(count, 1) << marker;
  }
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

// The numbers of a listing line, "re : im" with an optional note after it.
std::complex<double> ListedRoot(const std::string& line) {
  const std::size_t colon = line.find(" : ");
  if (colon == std::string::npos) {
    ADD_FAILURE() << "no root in: " << line;
    return 0;
  }
  return {std::stod(line.substr(0, colon)), std::stod(line.substr(colon + 3))};
}

// Every example reads through the File menu, calculates, and lists the poles
// it holds, the zeros it holds, and roots of D + K N at the last gain. With
// the template present, the KALDO command file gets all five lines filled in.
TEST(Examples, ReadCalculateAndExportThroughTheMenus) {
  using C = std::complex<double>;
  struct Case {
    const char* file;
    std::vector<C> zeros, poles;
  };
  const Case cases[] = {
      {"TYPE1.XFR", {}, {0.0, -1.0, -2.0}},
      {"LEAD.XFR", {-2.0}, {0.0, -10.0, C(-1, 2), C(-1, -2)}},
      {"ZEROPAIR.XFR", {C(-2, 3), C(-2, -3)}, {0.0, -2.0, -5.0}},
      {"DISCRETE.XFR", {-1.0}, {0.6, C(0.5, 0.5), C(0.5, -0.5)}},
  };
  const fs::path examples = SourceDir / "examples";
  const std::string plt = ReadBytes(examples / "ROOTTARQ.PLT");
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.file);
    const XfrFile tf = ReadExample(examples / tc.file);
    Keys keys = Keys().Down(6).Enter();                   // File
    keys.Up(3).Enter().Enter().Enter().Enter();           // read the only file, back to main
    keys.Down(2).Enter();                                 // Calc only
    keys.Down(3).Enter().Up(2).Enter().Line("loci.txt");  // the listing
    keys.Up().Enter().Line("RUN1").Enter();               // the KALDO files, back to main
    ProgramRun run(keys, StopAtKeyWait());
    run.dir.Put(tc.file, ReadBytes(examples / tc.file));
    run.dir.Put("ROOTTARQ.PLT", plt);
    const RunResult r = run.Run();
    ASSERT_EQ(r.KeysLeft, 0u) << r.Dump;

    const std::vector<std::string> listing = CrLfLines(run.dir / "loci.txt");
    const std::size_t rows = 46;  // 45 gain steps after gain 0
    ASSERT_EQ(listing.size(), tc.poles.size() * rows + tc.zeros.size()) << r.Dump;
    auto expectAmong = [](C root, const std::vector<C>& expected) {
      double nearest = 1e300;
      for (C e : expected) nearest = std::min(nearest, std::abs(root - e));
      EXPECT_LT(nearest, 1e-6) << root;
    };
    for (std::size_t j = 0; j < tc.poles.size(); ++j) {
      const std::string& pole = listing[j * rows];
      EXPECT_NE(pole.find("     <---- Pole #" + std::to_string(j + 1)), std::string::npos) << pole;
      expectAmong(ListedRoot(pole), tc.poles);
      const C last = ListedRoot(listing[j * rows + rows - 1]);
      const C residual = Evaluate(tf.Den, last) + tf.K * Evaluate(tf.Num, last);
      EXPECT_LT(std::abs(residual), 1e-6 * (1 + std::abs(Evaluate(tf.Den, last)))) << last;
    }
    for (std::size_t j = 0; j < tc.zeros.size(); ++j) {
      const std::string& zero = listing[tc.poles.size() * rows + j];
      EXPECT_NE(zero.find("     <---- Zero #"), std::string::npos) << zero;
      expectAmong(ListedRoot(zero), tc.zeros);
    }

    // The command file is the template with exactly the five marker lines
    // replaced, each by its own kind of line.
    const std::vector<std::string> in = CrLfLines(examples / "ROOTTARQ.PLT");
    const std::vector<std::string> out = CrLfLines(run.dir / "RUN1.PLT");
    ASSERT_EQ(out.size(), in.size());
    const std::pair<const char*, std::string> replaced[] = {
        {"@XAXIS", " -1              @XAXIS  configuration"},
        {"@YAXIS", " -1              @YAXIS  configuration"},
        {"@POLE", "RUN1.POL          @POLE"},
        {"@ZERO", "RUN1.ZRO          @ZERO"},
        {"@LOCI", "RUN1.LOC          @LOCI"},
    };
    int markers = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
      const auto* kind = std::find_if(std::begin(replaced), std::end(replaced), [&](const auto& m) {
        return in[i].find(m.first) != std::string::npos;
      });
      if (kind == std::end(replaced)) {
        EXPECT_EQ(out[i], in[i]);
        continue;
      }
      ++markers;
      const std::string& line = out[i];
      const std::string& tail = kind->second;
      if (tail.rfind(" -1", 0) != 0) {
        EXPECT_EQ(line, tail);  // a data file's name
        continue;
      }
      // An axis: four whole numbers, then the trailing -1 and the note.
      ASSERT_GT(line.size(), tail.size()) << line;
      EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
      std::istringstream numbers(line.substr(0, line.size() - tail.size()));
      int value = 0, count = 0;
      while (numbers >> value) ++count;
      EXPECT_TRUE(numbers.eof()) << line;
      EXPECT_EQ(count, 4) << line;
    }
    EXPECT_EQ(markers, 5);
    EXPECT_EQ(CrLfLines(run.dir / "RUN1.POL").size(), tc.poles.size());
    EXPECT_EQ(CrLfLines(run.dir / "RUN1.LOC").size(), tc.poles.size() * (rows - 1));
    EXPECT_EQ(CrLfLines(run.dir / "RUN1.ZRO").size(), tc.zeros.size());
  }
}

// A scratch directory that goes away with the test.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "tarq-docs-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// A path in single quotes for the shell (the scratch paths hold no quote).
std::string Quoted(const fs::path& path) {
  std::string text = "'";
  text.append(path.string());
  text.push_back('\'');
  return text;
}

// Runs a shell command with its output in files; returns its exit status.
int Shell(const std::string& command, const fs::path& out, const fs::path& err) {
  const std::string line = command + " >" + Quoted(out) + " 2>" + Quoted(err);
  return std::system(line.c_str());
}

TEST(Install, CopiesProgramsManualLicenceChangelogAndExamples) {
  ScratchDir scratch;
  const fs::path dest = scratch.Path() / "root";
  const fs::path build = fs::path(TARQ_BINARY).parent_path();
  const fs::path out = scratch.Path() / "out", err = scratch.Path() / "err";
  // A make run from inside ctest must not join the outer make's jobserver.
  const std::string make =
      "env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -C " + Quoted(SourceDir) +
      " install-files PREFIX=/usr DESTDIR=" + Quoted(dest) + " BUILD=" + Quoted(build);
  ASSERT_EQ(Shell(make, out, err), 0) << ReadBytes(err);

  const fs::path prefix = dest / "usr";
  for (const char* program : {"tarq", "tarq87"}) {
    const fs::path installed = prefix / "bin" / program;
    ASSERT_TRUE(fs::is_regular_file(installed)) << installed;
    EXPECT_EQ(access(installed.c_str(), X_OK), 0) << installed;
  }
  EXPECT_EQ(Shell(Quoted(prefix / "bin" / "tarq") + " --version", out, err), 0);
  EXPECT_EQ(ReadBytes(out).rfind(std::string("TARQ version ") + TARQ_VERSION + " (", 0), 0u)
      << ReadBytes(out);

  // The page and the manual name the installed paths under the chosen prefix.
  auto installedText = [](const fs::path& source) {
    std::string text = ReadBytes(source);
    const std::string from = "/usr/local/share/doc/tarq", to = "/usr/share/doc/tarq";
    int paths = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
      text.replace(at, from.size(), to);
      ++paths;
    }
    EXPECT_GT(paths, 0) << source;
    return text;
  };
  const fs::path man1 = prefix / "share/man/man1";
  EXPECT_EQ(ReadBytes(man1 / "tarq.1"), installedText(SourceDir / "tarq.1"));
  EXPECT_EQ(fs::read_symlink(man1 / "tarq87.1"), "tarq.1");

  const fs::path doc = prefix / "share/doc/tarq";
  EXPECT_EQ(ReadBytes(doc / "TARQ.DOC"), installedText(SourceDir / "TARQ.DOC"));
  for (const char* name : {"LICENSE", "CHANGELOG.md"})
    EXPECT_EQ(ReadBytes(doc / name), ReadBytes(SourceDir / name)) << name;
  int examples = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(SourceDir / "examples")) {
    ++examples;
    const fs::path installed = doc / "examples" / e.path().filename();
    EXPECT_EQ(ReadBytes(installed), ReadBytes(e.path())) << installed;
  }
  EXPECT_EQ(examples, 5);

  // The installed page renders without a single warning.
  if (std::system("command -v groff >/dev/null 2>&1") != 0) GTEST_SKIP() << "groff is missing";
  for (const char* name : {"tarq.1", "tarq87.1"}) {
    EXPECT_EQ(Shell("groff -ww -z -man " + Quoted(man1 / name), out, err), 0);
    EXPECT_EQ(ReadBytes(err), "") << name;
  }
}

}  // namespace
}  // namespace tarq::test
