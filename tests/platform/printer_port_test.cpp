#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "platform/end_signals.h"
#include "platform/png.h"
#include "platform/printer.h"
#include "platform/virtual_printer.h"
#include "plot/print_bands.h"

namespace tarq::test {
namespace {

namespace fs = std::filesystem;

// Process number and counter together keep directories apart, both between tests and between runs
// at the same time. Anything left under the same name by an earlier process is removed first.
struct TempDir {
  TempDir()
      : path(fs::temp_directory_path() /
             ("tarq-printer-" + std::to_string(::getpid()) + "-" + std::to_string(++count))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
  fs::path path;
  static inline int count = 0;
};

// A file that cannot be opened reads as an empty string.
std::string Slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Sends all the bytes; false on a fault or when the port stops taking them.
bool Send(PrinterPort& port, const std::string& bytes) {
  auto rest = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  while (!rest.empty()) {
    // The port may take fewer bytes than offered, so the loop goes on with the rest. Nothing taken
    // within 100 ms counts as failure here.
    const long n = port.Send(rest, 100);
    if (n <= 0) return false;
    rest = rest.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

TEST(PrinterPort, OpensOnTheFirstByteAndAppends) {
  TempDir dir;
  MapEnvironment env({{"TARQ_PRINTER", dir / "out.prn"}});
  {
    auto port = OpenPrinterPort(env);
    EXPECT_FALSE(fs::exists(dir / "out.prn")) << "nothing before the first byte";
    ASSERT_TRUE(Send(*port, "one\x1b"));
  }
  // The first port is gone by now, closed at the end of its block; the new one must add to the
  // file, not empty it.
  auto again = OpenPrinterPort(env);
  ASSERT_TRUE(Send(*again, "two"));
  EXPECT_EQ(Slurp(dir / "out.prn"), "one\x1btwo");
}

TEST(PrinterPort, DefaultsToTarqPrnInTheCurrentDirectory) {
  TempDir dir;
  const fs::path was = fs::current_path();
  fs::current_path(dir.path);
  for (auto vars : {std::map<std::string, std::string>{}, {{"TARQ_PRINTER", ""}}}) {
    MapEnvironment env(vars);
    auto port = OpenPrinterPort(env);
    EXPECT_TRUE(Send(*port, "x"));
  }
  fs::current_path(was);
  // One "x" from the unset variable and one from the empty one, appended to the same file.
  EXPECT_EQ(Slurp(dir / "tarq.prn"), "xx");
}

TEST(PrinterPort, FaultsSayWhatFailed) {
  TempDir dir;
  const fs::path was = fs::current_path();
  fs::current_path(dir.path);
  fs::create_directory("adir");
  // /dev/full opens without trouble and fails at the write, so its message says "write" where the
  // other two say "open". The paths appear as given, not made absolute.
  struct Case {
    std::string path, says;
  } cases[] = {
      {"missing/out.prn", "cannot open missing/out.prn: No such file or directory"},
      {"adir", "cannot open adir: Is a directory"},
      {"/dev/full", "cannot write /dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    FilePrinterPort port(c.path);
    EXPECT_FALSE(Send(port, "data")) << c.path;
    EXPECT_EQ(port.Error(), c.says);
  }
  fs::current_path(was);
}

// A FIFO in a fresh directory, and its read end when a test opens one.
struct Fifo {
  Fifo() { EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0); }
  ~Fifo() { CloseReader(); }
  // Without O_NONBLOCK this open would wait for a writer, and the tests open the reader first. It
  // also lets Drain stop at an empty pipe instead of waiting for more.
  void OpenReader() { reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }
  void CloseReader() {
    if (reader >= 0) ::close(reader);
    // Marks the end as closed, so that the destructor does not close the same number again.
    reader = -1;
  }
  std::string Drain() {
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;) got.append(buf, n);
    return got;
  }
  // The directory must be declared before the path, which is built from it.
  TempDir dir;
  std::string path = dir / "lpt";
  int reader = -1;
};

// SIGPIPE ignored for the test's time, as the program has it.
struct NoSigpipe {
  NoSigpipe() : was(std::signal(SIGPIPE, SIG_IGN)) {}
  ~NoSigpipe() { std::signal(SIGPIPE, was); }
  void (*was)(int);
};

// One Send with its answer unchanged: the number of bytes taken, 0 when the wait ran out, -1 for a
// fault.
long Offer(PrinterPort& port, const std::string& bytes, int waitMs) {
  return port.Send(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                   waitMs);
}

TEST(PrinterPort, APipeWithNoReaderIsWaitedForNotBlockedOn) {
  Fifo fifo;
  FilePrinterPort port(fifo.path);
  EXPECT_EQ(Offer(port, "band", 20), 0) << "no reader yet: nothing taken, no fault";
  EXPECT_EQ(port.Error(), "");
  fifo.OpenReader();
  // The same bytes are offered again in full, since the first offer took none of them.
  EXPECT_EQ(Offer(port, "band", 20), 4);
  EXPECT_FALSE(port.IsDevice());
  EXPECT_EQ(fifo.Drain(), "band");
}

TEST(PrinterPort, AStalledReaderFillsThePipeThenTakesNothing) {
  Fifo fifo;
  fifo.OpenReader();
  FilePrinterPort port(fifo.path);
  const std::string block(4096, 'x');
  long taken = 0, n;
  while ((n = Offer(port, block, 20)) > 0) taken += n;
  // A full pipe is a wait and not a fault, so the last answer is 0 and not -1. With a buffer of
  // 65536 bytes that comes after 16 blocks.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(taken, ::fcntl(fifo.reader, F_GETPIPE_SZ)) << "the pipe's buffer, no more";
  EXPECT_EQ(static_cast<long>(fifo.Drain().size()), taken);
  EXPECT_EQ(Offer(port, "more", 20), 4) << "room again once the reader reads";
}

TEST(PrinterPort, AReaderThatWentAwayIsAFaultAndTheNextPrintoutStartsAfresh) {
  NoSigpipe ignored;
  Fifo fifo;
  fifo.OpenReader();
  FilePrinterPort port(fifo.path);
  ASSERT_EQ(Offer(port, "first", 20), 5);
  fifo.CloseReader();
  EXPECT_EQ(Offer(port, "second", 20), -1);
  EXPECT_EQ(port.Error(), "cannot write " + fifo.path + ": Broken pipe");
  // The fault closes the port's end, so this offer opens the FIFO again and finds no reader: 0 as
  // in a fresh port, not -1 again.
  EXPECT_EQ(Offer(port, "third", 20), 0) << "opened anew: no reader, a wait";
}

TEST(PrinterPort, OnlyACharacterDeviceIsAPrinterDevice) {
  TempDir dir;
  struct Case {
    std::string path;
    bool device;
  } cases[] = {{dir / "file.prn", false}, {"/dev/null", true}};
  for (const Case& c : cases) {
    FilePrinterPort port(c.path);
    // The port opens on its first byte, so something must be sent before it can tell what kind of
    // file it has.
    ASSERT_EQ(Offer(port, "x", 20), 1) << c.path;
    EXPECT_EQ(port.IsDevice(), c.device) << c.path;
  }
}

TEST(PrinterPort, ALongPathIsShortenedInTheMiddleToFitOneRow) {
  const std::string dir = "/home/someone/" + std::string(60, 'd') + "/printouts";
  const std::string line = PrinterFaultLine("cannot write", dir + "/plot.prn", "Broken pipe");
  EXPECT_EQ(line.size(), MaxPrinterFaultLength);
  // The path of 93 characters is cut to 38: 17 from its start, three dots and 18 from its end.
  // With the words around it that makes 64, and the file name stays readable.
  EXPECT_EQ(line, "cannot write /home/someone/ddd...printouts/plot.prn: Broken pipe");
  EXPECT_EQ(PrinterFaultLine("cannot open", "lpt.prn", "Is a directory"),
            "cannot open lpt.prn: Is a directory");
}

TEST(PrinterPort, APngSuffixAloneIsAFaultNotAPrinterFile) {
  TempDir dir;
  const fs::path was = fs::current_path();
  fs::current_path(dir.path);
  for (const std::string name : {".png", "sub/.PNG"}) {
    MapEnvironment env(std::map<std::string, std::string>{{"TARQ_PRINTER", name}});
    // Opening the port succeeds even with such a name; the fault comes with the first bytes, like
    // other faults.
    auto port = OpenPrinterPort(env);
    EXPECT_EQ(Offer(*port, "\f", 20), -1) << name;
    EXPECT_EQ(port->Error(), "TARQ_PRINTER " + name + ": no page name before .png");
  }
  MapEnvironment upper(std::map<std::string, std::string>{{"TARQ_PRINTER", "x.PNG"}});
  EXPECT_EQ(Offer(*OpenPrinterPort(upper), "\f", 20), 1);
  fs::current_path(was);
  // The suffix is recognised in capitals too, but the page is written with a small one.
  EXPECT_TRUE(fs::exists(dir / "x.png")) << "a page of the virtual printer";
  EXPECT_FALSE(fs::exists(dir / ".png"));
}

// A band of the bit-image command: `columns` copies of `byte`.
std::string Band(char letter, int columns, char byte) {
  // The column count goes low byte first, so 300 columns would be 44 and 1.
  std::string s = {'\x1b', letter, static_cast<char>(columns % 256),
                   static_cast<char>(columns / 256)};
  s += std::string(columns, byte);
  // The trailer returns to the left margin and moves the paper by 14 hex, 20 steps of 1/216 inch.
  return s + "\x18\r\x1bJ\x14";
}

// Black is 0 on a page; ink is dark, unlike the framebuffer, where 0 is blank.
bool Ink(const GreyImage& page, int x, int y) { return page.At(x, y) == 0; }

TEST(VirtualPrinter, BitImageGeometry) {
  TempDir dir;
  VirtualPrinter printer(dir / "page.png");
  // 60 dpi: 4 raster columns a dot. Bit 6 is pin 1 (rows 3..5), bit 0 pin 7.
  ASSERT_TRUE(Send(printer, Band('K', 2, '\x41') + Band('Z', 3, '\x40') + "\f")) << printer.Error();
  auto page = ReadPng(dir / "page.png");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Width, VirtualPrinter::PageWidth);
  EXPECT_EQ(page->Height, VirtualPrinter::PageHeight);
  EXPECT_NEAR(page->DpiX, 240, 0.1);
  EXPECT_NEAR(page->DpiY, 216, 0.1);
  // Each pin covers three raster rows, counted from bit 7 at the top: bit 6 has rows 3 to 5 and
  // bit 0 rows 21 to 23. Column 7 is the last one of the second dot.
  for (int y = 3; y <= 5; ++y) EXPECT_TRUE(Ink(*page, 7, y)) << y;
  EXPECT_FALSE(Ink(*page, 8, 4)) << "two 60 dpi dots are 8 raster columns";
  EXPECT_FALSE(Ink(*page, 0, 2)) << "bit 7, the top pin, is not fired";
  EXPECT_TRUE(Ink(*page, 0, 21));
  // Row 23 is shared: it is the last row of the first band's bit 0, and the first of the second
  // band's bit 6, at 20 + 3.
  EXPECT_TRUE(Ink(*page, 0, 23));
  EXPECT_FALSE(Ink(*page, 4, 24));
  // The second band starts 20/216 inch lower at 240 dpi, one column a dot.
  EXPECT_TRUE(Ink(*page, 2, 24));
  EXPECT_FALSE(Ink(*page, 3, 24));
}

TEST(VirtualPrinter, EachFormFeedIsANewPageNeverOverwritingOne) {
  TempDir dir;
  {
    VirtualPrinter printer(dir / "p.png");
    // The second form feed follows at once, so it ejects a page without ink, and that page is
    // written as well.
    ASSERT_TRUE(Send(printer, Band('L', 1, '\x7f') + "\f" + "\f"));
  }
  EXPECT_TRUE(fs::exists(dir / "p.png"));
  EXPECT_TRUE(fs::exists(dir / "p-2.png"));
  // A new printer looks at the files already there and goes on after them instead of starting
  // again at the first name.
  VirtualPrinter later(dir / "p.png");
  EXPECT_EQ(later.NextPageName(), dir / "p-3.png");
  auto first = ReadPng(dir / "p.png"), second = ReadPng(dir / "p-2.png");
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(Ink(*first, 0, 4));
  EXPECT_FALSE(Ink(*second, 0, 4));
}

TEST(VirtualPrinter, PrintsTextInItsDotFont) {
  TempDir dir;
  VirtualPrinter printer(dir / "t.png");
  ASSERT_TRUE(Send(printer, "\r\nI  canceled\r\n\f"));
  auto page = ReadPng(dir / "t.png");
  ASSERT_TRUE(page);
  // Counts the ink in a box whose right and lower edges are left out, so neighbouring boxes do not
  // overlap.
  auto inkIn = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Ink(*page, x, y);
    return n;
  };
  EXPECT_EQ(inkIn(0, 0, VirtualPrinter::PageWidth, 36), 0) << "the empty first line";
  // "I": its middle column of dots, 7 rows of 3, in the first character cell.
  EXPECT_TRUE(Ink(*page, 2 * 4, 36));
  EXPECT_TRUE(Ink(*page, 2 * 4, 36 + 20));
  EXPECT_GT(inkIn(72, 36, 72 + 8 * 24, 36 + 21), 100) << "\"canceled\"";
  EXPECT_EQ(inkIn(24, 36, 72, 72), 0) << "the two blanks";
}

// Three pages of a fixed printout: a pattern of dots upright at 120 dpi,
// turned at 60 dpi, and upright at 240 dpi under a line of text.
std::string ThreePagePrintout() {
  Framebuffer screen;
  screen.Resize(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if ((x * 7 + y * 13) % 29 == 0 || (x - 320) * (x - 320) + (y - 240) * (y - 240) < 900)
        screen.Set(x, y, 15);
  std::string s;
  auto add = [&](const std::vector<std::uint8_t>& bytes) { s.append(bytes.begin(), bytes.end()); };
  const PrintFormat pages[] = {{'Y', true}, {'K', false}, {'Z', true}};
  for (PrintFormat f : pages) {
    if (f.Letter == 'Z') s += "\r\n  Graphic printout canceled by operator \r\n";
    // Each band is followed by the trailer that moves the paper to the next one; without it all
    // bands would print over each other.
    for (int b = 0; b < BandCount(screen, f.Horizontal); ++b) {
      add(EncodeBand(screen, f, b));
      s.append(BandTrailer.begin(), BandTrailer.end());
    }
    s += "\f";
  }
  return s;
}

// FNV-1a over the pixels.
std::uint64_t PixelDigest(const GreyImage& page) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint8_t v : page.Grey) h = (h ^ v) * 1099511628211ull;
  return h;
}

// The pages are 1-bit PNG files with the very pixels the 8-bit pages had
// (their digests taken from the 8-bit printer).
TEST(VirtualPrinter, PagesAreOneBitWithThePixelsOfBefore) {
  TempDir dir;
  VirtualPrinter printer(dir / "g.png");
  ASSERT_TRUE(Send(printer, ThreePagePrintout())) << printer.Error();
  struct Page {
    std::string name;
    long ink;
    std::uint64_t digest;
  } pages[] = {{"g.png", 79062, 0xf7536d7eb98fb733ull},
               {"g-2.png", 158116, 0xc68df1a9a9e7cca9ull},
               {"g-3.png", 44271, 0x9ec635a20eadf5f8ull}};
  for (const Page& p : pages) {
    auto page = ReadPng(dir / p.name);
    ASSERT_TRUE(page) << p.name;
    EXPECT_EQ(page->FileBitDepth, 1) << p.name;
    // The count shows how much ink there is and the digest where it lies. Moved dots keep the
    // first and change the second.
    EXPECT_EQ(std::count(page->Grey.begin(), page->Grey.end(), 0), p.ink) << p.name;
    EXPECT_EQ(PixelDigest(*page), p.digest) << p.name;
  }
}

// A disk that fills: TARQ's own words, no page file left, and the page
// number not used up, so the next page that can be written is "x.png".
// The file-size limit stands in for a full disk anywhere; a small tmpfs
// gives the real ENOSPC where the test may mount one.
TEST(VirtualPrinter, APageThatCannotBeWrittenLeavesNothingAndKeepsItsNumber) {
  TempDir dir;
  // Cut just after the first form feed byte, because the form feed is what makes the printer write
  // the page.
  const std::string stream = ThreePagePrintout().substr(0, ThreePagePrintout().find('\f') + 1);
  struct Limit {
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with "File too large" instead.
    Limit() : was(std::signal(SIGXFSZ, SIG_IGN)) {
      ::getrlimit(RLIMIT_FSIZE, &old);
      rlimit small = old;
      // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft
      // limit again without special rights.
      small.rlim_cur = 4096;
      ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~Limit() {
      ::setrlimit(RLIMIT_FSIZE, &old);
      std::signal(SIGXFSZ, was);
    }
    rlimit old;
    void (*was)(int);
  };
  {
    VirtualPrinter printer(dir / "x.png");
    {
      Limit limit;
      EXPECT_FALSE(Send(printer, stream));
    }
    EXPECT_EQ(printer.Error(), PrinterFaultLine("cannot write", dir / "x.png", "File too large"));
    EXPECT_FALSE(fs::exists(dir / "x.png"));
    EXPECT_EQ(printer.NextPageName(), dir / "x.png");
    // The limit ended with its block, so the same stream now succeeds and gets the name that the
    // failed page did not use up.
    ASSERT_TRUE(Send(printer, stream)) << printer.Error();
    EXPECT_TRUE(fs::exists(dir / "x.png"));
    EXPECT_FALSE(fs::exists(dir / "x-2.png"));
  }

  const std::string disk = dir / "disk";
  fs::create_directory(disk);
  // Declared after the temporary directory and so destroyed before it: the disk is unmounted
  // before the directory is removed. The printer lives in an inner block, since an open file would
  // keep the disk busy.
  struct Mounted {
    explicit Mounted(const std::string& where) : at(where) {
      ok = ::mount("tarq-test", at.c_str(), "tmpfs", 0, "size=16k") == 0;
    }
    ~Mounted() {
      if (ok) ::umount(at.c_str());
    }
    std::string at;
    bool ok;
  } mounted(disk);
  // Mounting usually needs special rights. The file-size half of the test has already run by this
  // point, so a skip here loses just the tmpfs half.
  if (!mounted.ok) GTEST_SKIP() << "no tmpfs to fill here: " << std::strerror(errno);
  {
    // 12288 of the 16384 bytes are taken, which leaves 4096. The stream is a temporary that closes
    // at the end of the statement, so the bytes are there before the printer starts.
    std::ofstream(disk + "/filler") << std::string(12288, 'f');
    VirtualPrinter printer(disk + "/x.png");
    EXPECT_FALSE(Send(printer, stream));
    EXPECT_EQ(printer.Error(),
              PrinterFaultLine("cannot write", disk + "/x.png", "No space left on device"));
    EXPECT_FALSE(fs::exists(disk + "/x.png"));
    fs::remove(disk + "/filler");
    ASSERT_TRUE(Send(printer, stream)) << printer.Error();
    EXPECT_TRUE(fs::exists(disk + "/x.png"));
    EXPECT_FALSE(fs::exists(disk + "/x-2.png"));
  }
}

// A page cut short by a signal that ends the program, as the program's
// handlers take it: the file-size limit's SIGXFSZ half-way through the
// page, and SIGTERM at random moments of a printout. No part of a page is
// left behind, and every page there is whole.
TEST(VirtualPrinter, ASignalDuringAPageLeavesNoPartOfIt) {
  auto inChild = [](const std::function<void()>& work) {
    const pid_t pid = fork();
    if (pid == 0) {
      EndSignalCleanup cleanup;
      work();
      _exit(0);
    }
    return pid;
  };
  auto statusOf = [](pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  };
  const std::string pages = ThreePagePrintout();
  {
    TempDir dir;
    const int status = statusOf(inChild([&] {
      rlimit small{4096, 4096};
      setrlimit(RLIMIT_FSIZE, &small);
      VirtualPrinter printer(dir / "vp.png");
      (void)Send(printer, pages);
    }));
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_TRUE(fs::is_empty(dir.path));
  }
  TempDir dir;
  std::mt19937 random(24);
  std::uniform_int_distribution<int> moment(0, 60000);
  for (int run = 0; run < 20; ++run) {
    const pid_t pid = inChild([&] {
      VirtualPrinter printer(dir / "vp.png");
      (void)Send(printer, pages);
    });
    usleep(static_cast<useconds_t>(moment(random)));
    kill(pid, SIGTERM);
    statusOf(pid);
  }
  for (const auto& entry : fs::directory_iterator(dir.path)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.rfind("vp", 0), 0u) << name;
    EXPECT_TRUE(ReadPng(entry.path().string())) << name << " is a whole page";
  }
}

TEST(VirtualPrinter, AnUnwritablePageIsAFault) {
  TempDir dir;
  const fs::path was = fs::current_path();
  fs::current_path(dir.path);
  VirtualPrinter printer("missing/x.png");
  // A band is accepted although the directory does not exist: it only adds ink in memory, and the
  // file is first touched at the form feed.
  EXPECT_TRUE(Send(printer, Band('Y', 4, '\x01')));
  EXPECT_FALSE(Send(printer, "\f"));
  EXPECT_EQ(printer.Error(), "cannot write missing/x.png: No such file or directory");
  fs::current_path(was);
}

}  // namespace
}  // namespace tarq::test
