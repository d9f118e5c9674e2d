// The batch mode of the real binary against the interactive program: the
// same file read, the same calculation, the same bytes written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "build.h"
#include "formats/tf_file.h"
#include "numeric/numtext.h"
#include "platform/png.h"
#include "support/files_double.h"
#include "support/harness.h"

namespace tarq::test {
namespace {

const std::string kSource = TARQ_SOURCE_DIR;

// Returns the marker "<missing>" for a file that cannot be opened, so that a comparison tells it
// from an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Makes one shell word of any text. Inside single quotes the shell takes everything literally
// except the quote itself, so each quote closes the word, adds an escaped quote and opens it
// again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Exit keeps -1 when the shell did not end normally, a value no expected exit status uses.
struct BatchRun {
  int Exit = -1;
  std::string Out, Err;
};

// Runs the binary in `dir` with the arguments (already quoted where
// needed), standard input from /dev/null and no terminal.
BatchRun RunBinary(const TempDir& dir, const std::string& args) {
  // Both captures lie in the test's own directory, under names the cases do not use.
  const std::string out = dir / ".out", err = dir / ".err";
  // The cd lets the arguments name files relative to the directory. TARQ_ADAPTER is removed so
  // that the caller's environment cannot change the run.
  const std::string line = "cd " + Quoted(dir.Path()) + " && env -u TARQ_ADAPTER " +
                           Quoted(TARQ_BINARY) + " " + args + " </dev/null >" + Quoted(out) +
                           " 2>" + Quoted(err);
  // std::system returns a wait status, not an exit code, so it has to be unpacked with the macros
  // below.
  const int status = std::system(line.c_str());
  BatchRun r;
  r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.Out = ReadFile(out);
  r.Err = ReadFile(err);
  // The captures must be gone before returning, because several tests compare the full directory
  // listing afterwards.
  unlink(out.c_str());
  unlink(err.c_str());
  return r;
}

std::string Example(const std::string& name) { return ReadFile(kSource + "/examples/" + name); }

// File -> Read, Calc & Plot (a key closes the plot), File -> listing to
// LIST.TXT and KALDO files RUN1, then Quit.
const Keys kInteractive = Keys()
                              .Down(6)
                              .Enter()  // File
                              .Down(2)
                              .Enter()   // Read transfer function
                              .Enter()   // keep the mask *.XFR
                              .Enter()   // the one file
                              .Esc()     // main menu, on Calc & Plot
                              .Enter()   // Calc & Plot
                              .Key(' ')  // close the plot
                              .Down(4)
                              .Enter()  // File
                              .Up(2)
                              .Enter()  // Write Loci, Poles, & Zeros
                              .Line("LIST.TXT")
                              .Up()
                              .Enter()  // Write KALDO files
                              .Line("RUN1")
                              .Esc()
                              .Esc();  // Quit

// What one interactive run leaves for comparison: the bytes of each output file under its name,
// and the last picture shown.
struct Interactive {
  std::map<std::string, std::string> Files;
  Framebuffer Plot;
};

// Plays kInteractive on a directory holding one example. The script picks "the one file" in the
// file dialog, so a second .XFR file here would upset the key sequence. The checks are EXPECT
// because ASSERT cannot be used in a function that returns a value.
Interactive RunInteractive(const std::string& example) {
  ProgramRun run(kInteractive);
  run.dir.Put(example, Example(example));
  run.dir.Put("ROOTTARQ.PLT", Example("ROOTTARQ.PLT"));
  RunResult r = run.Run();
  EXPECT_EQ(r.ExitCode, 0) << r.Dump;
  Interactive i;
  for (const char* name : {"LIST.TXT", "RUN1.PLT", "RUN1.POL", "RUN1.LOC", "RUN1.ZRO"})
    i.Files[name] = run.dir.Get(name);
  EXPECT_FALSE(run.display.shown.empty());
  // EXPECT does not stop the function, so Last() is guarded here; without a picture, Plot stays as
  // constructed.
  if (!run.display.shown.empty()) i.Plot = run.display.Last();
  return i;
}

const char* const kExamples[] = {"TYPE1.XFR", "LEAD.XFR", "ZEROPAIR.XFR", "DISCRETE.XFR"};

// Runs each example twice, by keys and by command line, with the same two input files in separate
// directories, and demands identical files and the same lit pixels.
TEST(BatchEndToEnd, ListingKaldoAndPngEqualTheInteractiveOutputs) {
  for (const char* example : kExamples) {
    SCOPED_TRACE(example);
    const Interactive interactive = RunInteractive(example);
    TempDir dir;
    dir.Put(example, Example(example));
    dir.Put("ROOTTARQ.PLT", Example("ROOTTARQ.PLT"));
    BatchRun b = RunBinary(
        dir, std::string("--batch ") + example + " --listing LIST.TXT --kaldo RUN1 --png plot.png");
    ASSERT_EQ(b.Exit, 0) << b.Err;
    EXPECT_EQ(b.Out, "");
    EXPECT_EQ(b.Err, "");
    for (const auto& [name, bytes] : interactive.Files) {
      // Without this line an output absent on both sides could compare as equal.
      ASSERT_NE(bytes, "<missing>") << name;
      EXPECT_EQ(dir.Get(name), bytes) << name;
    }
    std::optional<GreyImage> png = ReadPng(dir / "plot.png");
    ASSERT_TRUE(png);
    // The sizes must agree first, since the loop below uses the PNG's coordinates to read both
    // images.
    ASSERT_EQ(png->Width, interactive.Plot.Width);
    ASSERT_EQ(png->Height, interactive.Plot.Height);
    // Only lit against unlit is compared, so the grey levels need not match the framebuffer's
    // pixel values. Counting gives one failure with a total instead of one for each pixel.
    int differ = 0;
    for (int y = 0; y < png->Height; ++y)
      for (int x = 0; x < png->Width; ++x)
        differ += (png->At(x, y) != 0) != (interactive.Plot.At(x, y) != 0);
    EXPECT_EQ(differ, 0);
  }
}

// The numbers of one listing line, Re and Im.
std::pair<Float, Float> ListingPoint(const std::string& line) {
  // The real part fills the first ComplexFieldWidth columns, three columns separate the parts, and
  // the imaginary part fills the next ComplexFieldWidth. The line must hold both fields.
  return {*ParseReal(line.substr(0, ComplexFieldWidth)),
          *ParseReal(line.substr(ComplexFieldWidth + 3, ComplexFieldWidth))};
}

// Empty fields between separators are kept: "0,1,0,0,," gives six fields, the last two empty,
// which is what the CSV test counts on for a root at s = 0.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == sep) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  // A text ending in its separator (a file's last line end) has no empty
  // field after it; a CSV line's last field may be empty.
  if (!part.empty() || sep == ',') parts.push_back(part);
  return parts;
}

// Takes the listing as the reference, checks each CSV row against it, and then looks for the CSV's
// own number texts in the JSON.
TEST(BatchEndToEnd, CsvAndJsonCarryTheListingsNumbers) {
  TempDir dir;
  dir.Put("LEAD.XFR", Example("LEAD.XFR"));
  BatchRun b =
      RunBinary(dir, "--batch LEAD.XFR --loci 20 --listing L.TXT --csv c.csv --json j.json");
  ASSERT_EQ(b.Exit, 0) << b.Err;
  std::vector<std::string> listing = Split(dir.Get("L.TXT"), '\n');
  std::vector<std::string> csv = Split(dir.Get("c.csv"), '\n');
  const std::string json = dir.Get("j.json");
  ASSERT_EQ(csv.front(), "gain,branch,re,im,zeta,wn");
  // The listing: branch after branch, 21 rows each; the CSV row after row.
  const int branches = 4, rows = 21;
  // One heading and 4 * 21 data rows make 85 lines; --loci 20 gives the rows 0 to 20.
  ASSERT_EQ(csv.size(), 1u + branches * rows);
  // One unit in the last of FieldDigits significant digits, for a number between 1 and 10. Below
  // it is scaled by the magnitude, but never by less than 1, so values near zero get an absolute
  // tolerance.
  const Float scale = std::pow(Float(10), Float(1 - FieldDigits));
  for (std::size_t k = 1; k < csv.size(); ++k) {
    std::vector<std::string> f = Split(csv[k], ',');
    ASSERT_EQ(f.size(), 6u) << csv[k];
    // The row comes from the line's position, the branch from its own field, which counts from 1.
    // Line k = 6 is row 5 / 4 = 1, branch 2, and so entry 1 * 21 + 1 = 22 of the listing.
    const int row = static_cast<int>((k - 1) / branches), branch = std::stoi(f[1]);
    auto [re, im] = ListingPoint(listing[(branch - 1) * rows + row]);
    const Float cre = std::stold(f[2]), cim = std::stold(f[3]);
    EXPECT_NEAR(cre, re, scale * std::max(Float(1), std::fabs(re))) << csv[k];
    EXPECT_NEAR(cim, im, scale * std::max(Float(1), std::fabs(im))) << csv[k];
    // The search uses the CSV's text, so the JSON must write the same digits. It shows that the
    // pair occurs somewhere, not that it stands under the right gain or branch.
    EXPECT_NE(json.find("[" + f[2] + ", " + f[3] + "]"), std::string::npos) << csv[k];
    EXPECT_NE(json.find("{\"gain\": " + f[0] + ", "), std::string::npos) << csv[k];
    const Float wn = std::hypot(cre, cim);
    if (wn == 0) {
      // Joining the two fields tests both at once: the sum is empty only if zeta and wn both are.
      EXPECT_EQ(f[4] + f[5], "") << "no damping ratio at s = 0";
    } else {
      EXPECT_NEAR(std::stold(f[5]), wn, 1e-12 * wn);
      // The damping ratio is -Re / |s|: a root at -3 + 4j has wn = 5 and zeta = 0.6.
      EXPECT_NEAR(std::stold(f[4]), -cre / wn, 1e-12);
    }
  }
  EXPECT_NE(json.find("\"settings\": {\"loci\": 20, "), std::string::npos);
  EXPECT_NE(json.find("\"analysis\": {\"poles\": "), std::string::npos);
}

// Checks that the SVG parses as XML, then works out the pole centres from its line elements and
// looks for lit pixels at the same places in the PNG of the same run.
TEST(BatchEndToEnd, SvgIsXmlAndItsPoleMarksLieOnThePngs) {
  TempDir dir;
  dir.Put("LEAD.XFR", Example("LEAD.XFR"));
  BatchRun b = RunBinary(dir, "--batch LEAD.XFR --svg p.svg --png p.png");
  ASSERT_EQ(b.Exit, 0) << b.Err;
  // Needs python3 on the path. A parse error raises an exception, which gives a nonzero exit
  // status.
  const std::string check =
      "python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' " +
      Quoted(dir / "p.svg");
  ASSERT_EQ(std::system(check.c_str()), 0) << dir.Get("p.svg");
  const std::string svg = dir.Get("p.svg");
  EXPECT_NE(svg.find("viewBox=\"0 0 640 480\""), std::string::npos);
  EXPECT_NE(svg.find("<text "), std::string::npos);
  std::optional<GreyImage> png = ReadPng(dir / "p.png");
  ASSERT_TRUE(png);

  // A pole is an X of two thick diagonals of half-width 5 through one
  // centre.
  std::vector<std::pair<double, double>> centres;
  std::istringstream lines(svg);
  for (std::string line; std::getline(lines, line);) {
    // Reads the SVG as text, so each line element must begin its own text line; the stroke width
    // tells the pole marks from thinner lines.
    if (line.rfind("<line ", 0) != 0 || line.find("stroke-width=\"3\"") == std::string::npos)
      continue;
    double x1, y1, x2, y2;
    // The attributes must come in exactly this order; a line that does not yield all four numbers
    // is passed over.
    if (std::sscanf(line.c_str(), "<line x1=\"%lf\" y1=\"%lf\" x2=\"%lf\" y2=\"%lf\"", &x1, &y1,
                    &x2, &y2) != 4)
      continue;
    // The positive product keeps just one of the two diagonals, so each X counts once. Subtracting
    // 0.5 turns drawing coordinates into a pixel index: a diagonal from (100.5, 50.5) to (110.5,
    // 60.5) has its middle at (105.5, 55.5) and gives pixel (105, 55).
    if (std::fabs(x2 - x1) == 10 && std::fabs(y2 - y1) == 10 && (x2 - x1) * (y2 - y1) > 0)
      centres.push_back({(x1 + x2) / 2 - 0.5, (y1 + y2) / 2 - 0.5});
  }
  ASSERT_EQ(centres.size(), 4u) << "LEAD has four poles";
  for (auto [x, y] : centres) {
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    // The centre and the four ends of the arms, 5 pixels out each way.
    for (auto [dx, dy] : {std::pair{0, 0}, {-5, -5}, {5, 5}, {-5, 5}, {5, -5}}) {
      // A mark near the border may reach past the image, so points outside it are not looked up.
      if (png->Width > cx + dx && cx + dx >= 0 && cy + dy >= 0 && png->Height > cy + dy) {
        EXPECT_NE(png->At(cx + dx, cy + dy), 0) << x << "," << y << " +" << dx << "," << dy;
      }
    }
  }
}

TEST(BatchEndToEnd, ReportGoesToStandardOutputByDefault) {
  TempDir dir;
  dir.Put("TYPE1.XFR", Example("TYPE1.XFR"));
  // The expected texts follow from the poles 0, -1 and -2: centroid -3 / 3 = -1, breakaway at -1 +
  // 1/sqrt(3), crossing at w = sqrt(2), and at s = -0.5 a gain of 0.5 * 0.5 * 1.5 = 0.375.
  BatchRun b = RunBinary(dir, "--batch TYPE1.XFR --at=-0.5");
  ASSERT_EQ(b.Exit, 0) << b.Err;
  EXPECT_NE(b.Out.find("Asymptotes: centroid -1, angles 60, 180, 300 degrees"), std::string::npos)
      << b.Out;
  EXPECT_NE(b.Out.find("-0.42265  at k = 0.3849"), std::string::npos) << b.Out;
  EXPECT_NE(b.Out.find("w = 1.41421  at k = 6"), std::string::npos) << b.Out;
  EXPECT_NE(b.Out.find("gain 0.375"), std::string::npos) << b.Out;
  // Only the input remains in the directory, so the default report creates no file.
  std::vector<std::string> names = dir.Names();
  EXPECT_EQ(names, std::vector<std::string>{"TYPE1.XFR"});
}

// The system on the command line, in both forms, gives the listing and
// the report of the same system read from a file.
TEST(BatchEndToEnd, SystemOnTheCommandLineEqualsTheSameSystemFromAFile) {
  struct Case {
    std::string Args;
    std::vector<Float> Num, Den;  // highest power first
  } const cases[] = {
      {"--num '1 4' --den '1 3 12 10'", {1, 4}, {1, 3, 12, 10}},
      {"--zeros -4 --poles '0 -1+2j -1-2j' --k0=2", {2, 8}, {1, 2, 5, 0}},
      {"--poles=-1,-2,-3 --k0 .5", {0.5}, {1, 6, 11, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args);
    TransferFunction tf;
    InitTransferFunction(tf);
    tf.NumOrder = static_cast<int>(c.Num.size()) - 1;
    tf.DenOrder = static_cast<int>(c.Den.size()) - 1;
    for (int i = 0; i <= tf.NumOrder; ++i) tf.NumCoef[tf.NumOrder - i] = {c.Num[i], 0};
    for (int i = 0; i <= tf.DenOrder; ++i) tf.DenCoef[tf.DenOrder - i] = {c.Den[i], 0};
    TempDir dir;
    std::string file;
    for (const std::string& line : TfFileLines(tf, 250)) file += line + "\r\n";
    dir.Put("SAME.XFR", file);
    const BatchRun fromFile = RunBinary(dir, "--batch SAME.XFR --listing FILE.LST --report");
    ASSERT_EQ(fromFile.Exit, 0) << fromFile.Err;
    const BatchRun given =
        RunBinary(dir, "--batch " + c.Args + " --gain 250 --listing GIVEN.LST --report");
    ASSERT_EQ(given.Exit, 0) << given.Err;
    EXPECT_EQ(given.Err, "");
    EXPECT_EQ(given.Out, fromFile.Out);
    EXPECT_EQ(dir.Get("GIVEN.LST"), dir.Get("FILE.LST"));
    EXPECT_NE(dir.Get("FILE.LST"), "<missing>");
  }
}

// Every refusal: its exit status and one line, and nothing written.
TEST(BatchEndToEnd, ErrorsWriteOneLineAndTouchNoTarget) {
  const std::string p = std::string(BuildName) + ": ";
  struct Case {
    std::string Args;
    int Exit;
    std::string Line;
  } cases[] = {
      {"--batch OK.XFR --csv out.csv --bogus", 2, p + "unknown option '--bogus' (try --help)"},
      {"--csv out.csv --batch", 2, p + "--batch needs a file or a system (try --help)"},
      {"--batch OK.XFR --csv out.csv --num 1 --den '1 1'", 2,
       p + "a file and a system on the command line: give one (try --help)"},
      {"--batch --csv out.csv --poles '0 -1+2j'", 2,
       p + "--poles: '-1+2j' has no conjugate in '0 -1+2j' (try --help)"},
      {"--batch OK.XFR --csv out.csv --loci 3", 2, p + "--loci: 3 is not in 4..100 (try --help)"},
      {"--batch OK.XFR --csv out.csv --loci 4.5", 2,
       p + "--loci: '4.5' is not a whole number (try --help)"},
      {"--batch OK.XFR --csv out.csv --exponent 0.05", 2,
       p + "--exponent: 0.05 is below 0.10 (try --help)"},
      {"--batch OK.XFR --csv out.csv --aspect square", 2,
       p + "--aspect: 'square' is not forced, variable or fill (try --help)"},
      {"--batch OK.XFR --csv out.csv --gain x", 2, p + "--gain: 'x' is not a number (try --help)"},
      {"--batch OK.XFR --csv out.csv --at 1+", 2,
       p + "--at: '1+' is not a point such as -1+2j (try --help)"},
      {"--batch OK.XFR --csv out.csv --report=yes", 2, p + "--report takes no value (try --help)"},
      {"--batch OK.XFR --csv out.csv extra", 2, p + "unexpected argument 'extra' (try --help)"},
      {"--batch NONE.XFR --csv out.csv", 1, p + "NONE.XFR not found"},
      {"--batch sub --csv out.csv", 1, p + "sub is not a regular file; nothing read."},
      {"--batch BIG.XFR --csv out.csv", 1,
       p + "BIG.XFR line 1: degree outside 0..20; nothing read."},
      {"--batch HUGE.XFR --csv out.csv", 1,
       p + "HUGE.XFR line 2: number beyond " + BuildName + "'s range; nothing read."},
      {"--batch ONELINE.XFR --csv out.csv", 1,
       p + "ONELINE.XFR line 2: the file ends early; nothing read."},
      {"--batch HELLO.XFR --csv out.csv", 1,
       p + "HELLO.XFR line 1: 'hello' is not a degree; nothing read."},
      {"--batch CONST.XFR --csv out.csv", 1,
       p + "Denominator order must be at least 1 for a root locus."},
      {"--batch HIGH.XFR --csv out.csv", 1, p + "Numerator order must not exceed denominator."},
      {"--batch OK.XFR --csv out.csv --json nodir/j.json", 1,
       p + "nodir/j.json: No such file or directory; nothing written"},
      {"--batch OK.XFR --json out.csv --csv sub", 1, p + "sub: is a directory; nothing written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args);
    TempDir dir;
    dir.Put("OK.XFR", Example("TYPE1.XFR"));
    dir.Put("BIG.XFR", " 25   : Degree of numerator\r\n");
    dir.Put("HUGE.XFR", " 0\r\n 1E99999\r\n 1\r\n 1\r\n 1\r\n 1\r\n");
    dir.Put("CONST.XFR", " 0\r\n 1\r\n 0\r\n 2\r\n 1\r\n");
    dir.Put("HIGH.XFR", " 2\r\n 1\r\n 0\r\n 0\r\n 1\r\n 1\r\n 1\r\n 1\r\n");
    dir.Put("ONELINE.XFR", "1 3 2 0\r\n");  // values on one line
    dir.Put("HELLO.XFR", "hello world\n");
    dir.Put("out.csv", "old\n");
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
    BatchRun b = RunBinary(dir, c.Args);
    EXPECT_EQ(b.Exit, c.Exit);
    EXPECT_EQ(b.Err, c.Line + "\n");
    EXPECT_EQ(b.Out, "");
    EXPECT_EQ(dir.Get("out.csv"), "old\n");
    EXPECT_EQ(dir.Names(),
              (std::vector<std::string>{"BIG.XFR", "CONST.XFR", "HELLO.XFR", "HIGH.XFR", "HUGE.XFR",
                                        "OK.XFR", "ONELINE.XFR", "out.csv", "sub"}));
  }
}

TEST(BatchEndToEnd, UnreadableFileIsRefused) {
  // Permission bits do not stop root from reading, so the refusal could not be provoked.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  dir.Put("OK.XFR", Example("TYPE1.XFR"));
  ASSERT_EQ(chmod((dir / "OK.XFR").c_str(), 0), 0);
  BatchRun b = RunBinary(dir, "--batch OK.XFR --csv out.csv");
  EXPECT_EQ(b.Exit, 1);
  EXPECT_EQ(b.Err, std::string(BuildName) + ": Cannot read OK.XFR: Permission denied\n");
  EXPECT_FALSE(dir.Has("out.csv"));
}

TEST(BatchEndToEnd, ReplacesTargetsAndWritesStandardOutput) {
  TempDir dir;
  dir.Put("OK.XFR", Example("TYPE1.XFR"));
  dir.Put("out.csv", "old\n");
  // An unusual mode, so that a replacement made with the common default of 0644 would be noticed
  // below.
  ASSERT_EQ(chmod((dir / "out.csv").c_str(), 0640), 0);
  BatchRun b = RunBinary(dir, "--batch OK.XFR --loci 4 --csv out.csv --json -");
  ASSERT_EQ(b.Exit, 0) << b.Err;
  // rfind with position 0 matches only at the start of the text. The first data row is gain 0,
  // branch 1.
  EXPECT_EQ(dir.Get("out.csv").rfind("gain,branch,re,im,zeta,wn\n0,1,", 0), 0u);
  struct stat st;
  ASSERT_EQ(stat((dir / "out.csv").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(b.Out.rfind("{\"system\": {\"numerator\": [1], \"denominator\": [0, 2, 3, 1], ", 0),
            0u);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"OK.XFR", "out.csv"}));
}

}  // namespace
}  // namespace tarq::test

namespace tarq::test {
namespace {

// The design options through the real binary: the report's sections, the
// JSON's members, the step response as CSV, and the gain limit chosen.
TEST(BatchDesign, ReportJsonAndStepCsv) {
  TempDir dir;
  dir.Put("TYPE1.XFR", Example("TYPE1.XFR"));
  BatchRun b = RunBinary(dir,
                         "--batch TYPE1.XFR --zeta 0.5 --step 1 --report --json t.json "
                         "--step-csv step.csv");
  ASSERT_EQ(b.Exit, 0) << b.Err;
  EXPECT_NE(b.Out.find("Requirements: zeta >= 0.5 (overshoot <= 16.3034 %)\n"
                       "  boundary crossings:\n"
                       "    zeta boundary at s = -0.333333 + j0.57735 (and its mirror image)"
                       "  at k = 1.03704\n"
                       "  met by every closed-loop pole: k between 0 and 1.03704\n"),
            std::string::npos)
      << b.Out;
  EXPECT_NE(b.Out.find("Step response at k = 1 (unity feedback)"), std::string::npos) << b.Out;
  EXPECT_NE(b.Out.find("final value 1, steady-state error 0\n"), std::string::npos) << b.Out;
  const std::string json = dir.Get("t.json");
  EXPECT_NE(json.find("\"requirements\": {\"zeta\": 0.5, \"overshoot_percent\": null"),
            std::string::npos);
  EXPECT_NE(json.find("\"meets_all_poles\": [[0, 1.037037037037037"), std::string::npos) << json;
  EXPECT_NE(json.find("\"step\": {\"gain\": 1, \"outcome\": \"settles\""), std::string::npos);
  const std::string csv = dir.Get("step.csv");
  ASSERT_EQ(csv.rfind("t,y\n0,0\n", 0), 0u) << csv.substr(0, 40);
  // Every line a time and a value; the last near the final value 1.
  std::istringstream lines(csv);
  std::string line, last;
  int count = 0;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    ++count;
    last = line;
  }
  EXPECT_GT(count, 1000);
  EXPECT_LE(count, 10000);
  EXPECT_NEAR(std::stod(last.substr(last.find(',') + 1)), 1, 0.02);

  // Without the options the report is the same as before them.
  BatchRun plain = RunBinary(dir, "--batch TYPE1.XFR");
  ASSERT_EQ(plain.Exit, 0);
  EXPECT_EQ(plain.Out.find("Requirements"), std::string::npos);
  EXPECT_EQ(b.Out.substr(0, plain.Out.size()), plain.Out);
}

// The grid, the boundaries and the marks are drawn into the pictures only
// when asked for: the plain pictures are those of a run without the
// design options.
TEST(BatchDesign, OverlayOnlyInThePicturesThatAskForIt) {
  TempDir dir;
  dir.Put("LEAD.XFR", Example("LEAD.XFR"));
  ASSERT_EQ(RunBinary(dir, "--batch LEAD.XFR --png a.png --svg a.svg").Exit, 0);
  ASSERT_EQ(RunBinary(dir, "--batch LEAD.XFR --step 20 --png b.png --svg b.svg").Exit, 0);
  BatchRun over =
      RunBinary(dir, "--batch LEAD.XFR --grid --zeta 0.5 --mark 20 --png c.png --svg c.svg");
  ASSERT_EQ(over.Exit, 0) << over.Err;
  EXPECT_EQ(dir.Get("a.png"), dir.Get("b.png"));
  EXPECT_EQ(dir.Get("a.svg"), dir.Get("b.svg"));
  EXPECT_NE(dir.Get("a.png"), dir.Get("c.png"));
  const std::string plain = dir.Get("a.svg"), drawn = dir.Get("c.svg");
  auto count = [](const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++n;
    return n;
  };
  EXPECT_GT(count(drawn, "stroke-dasharray"), count(plain, "stroke-dasharray") + 20);
  EXPECT_GT(count(drawn, "<line"), count(plain, "<line") + 20);
}

TEST(BatchDesign, GainAutoAndUnmetRequirement) {
  TempDir dir;
  // 1/(s+1)^10 with a gain limit of 1e-9 in its file.
  std::string file = " 0\r\n 1\r\n 10\r\n";
  const int binomial[] = {1, 10, 45, 120, 210, 252, 210, 120, 45, 10, 1};
  for (int c : binomial) {
    file += ' ';
    file += std::to_string(c);
    file += "\r\n";
  }
  file += " 1E-9\r\n";
  dir.Put("TEN.XFR", file);
  BatchRun b = RunBinary(dir, "--batch TEN.XFR --gain auto --json -");
  ASSERT_EQ(b.Exit, 0) << b.Err;
  EXPECT_NE(b.Out.find("\"gain_limit\": 500"), std::string::npos) << b.Out.substr(0, 300);
  EXPECT_NE(b.Out.find("\"gain_auto\": {\"limit\": 500, \"why\": \"twice the largest critical "
                       "gain, 203.148 at an imaginary-axis crossing\""),
            std::string::npos);
  EXPECT_NE(b.Out.find("\"boundary\": \"stability\", \"at\": [0, 0.3249196962329"),
            std::string::npos);
  EXPECT_NE(b.Out.find("\"gain\": 1.65172"), std::string::npos);

  dir.Put("TYPE1.XFR", Example("TYPE1.XFR"));
  BatchRun none = RunBinary(dir, "--batch TYPE1.XFR --settling 1 --step 10");
  ASSERT_EQ(none.Exit, 0) << none.Err;
  EXPECT_NE(none.Out.find("  no gain in 0..20 meets settling time <= 1 (Re s <= -4)\n"),
            std::string::npos)
      << none.Out;
  EXPECT_NE(none.Out.find(":\n  unstable\n"), std::string::npos) << none.Out;
  EXPECT_EQ(none.Out.find("final value"), std::string::npos);

  BatchRun delayed = RunBinary(dir, "--batch TYPE1.XFR --delay 0.1,2 --json -");
  ASSERT_EQ(delayed.Exit, 0) << delayed.Err;
  EXPECT_NE(delayed.Out.find("\"denominator\": [0, 2, 3.1, 1.151666666666666"), std::string::npos)
      << delayed.Out.substr(0, 300);
  EXPECT_NE(delayed.Out.find("\"delay\": {\"time\": 0.1, \"order\": 2"), std::string::npos);

  BatchRun usage = RunBinary(dir, "--batch TYPE1.XFR --unit-circle --zeta 0.5");
  EXPECT_EQ(usage.Exit, 2);
  EXPECT_EQ(usage.Err, std::string(BuildName) +
                           ": --zeta: a z-plane system (--unit-circle) needs --sample-time "
                           "(try --help)\n");
}

}  // namespace
}  // namespace tarq::test
