#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/png.h"
#include "platform/printer.h"
#include "platform/virtual_printer.h"

namespace tarq::test {
namespace {

namespace fs = std::filesystem;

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

std::string Slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool Send(PrinterPort& port, const std::string& bytes) {
  return port.Send(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(PrinterPort, OpensOnTheFirstByteAndAppends) {
  TempDir dir;
  MapEnvironment env({{"TARQ_PRINTER", dir / "out.prn"}});
  {
    auto port = OpenPrinterPort(env);
    EXPECT_FALSE(fs::exists(dir / "out.prn")) << "nothing before the first byte";
    ASSERT_TRUE(Send(*port, "one\x1b"));
  }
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
  EXPECT_EQ(Slurp(dir / "tarq.prn"), "xx");
}

TEST(PrinterPort, FaultsSayWhatFailed) {
  TempDir dir;
  struct Case {
    std::string path, says;
  } cases[] = {
      {dir / "missing/out.prn",
       "cannot open " + (dir / "missing/out.prn") + ": No such file or directory"},
      {dir.path.string(), "cannot open " + dir.path.string() + ": Is a directory"},
      {"/dev/full", "cannot write /dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    FilePrinterPort port(c.path);
    EXPECT_FALSE(Send(port, "data")) << c.path;
    EXPECT_EQ(port.Error(), c.says);
  }
}

// A band of the bit-image command: `columns` copies of `byte`.
std::string Band(char letter, int columns, char byte) {
  std::string s = {'\x1b', letter, static_cast<char>(columns % 256),
                   static_cast<char>(columns / 256)};
  s += std::string(columns, byte);
  return s + "\x18\r\x1bJ\x14";
}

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
  for (int y = 3; y <= 5; ++y) EXPECT_TRUE(Ink(*page, 7, y)) << y;
  EXPECT_FALSE(Ink(*page, 8, 4)) << "two 60 dpi dots are 8 raster columns";
  EXPECT_FALSE(Ink(*page, 0, 2)) << "bit 7, the top pin, is not fired";
  EXPECT_TRUE(Ink(*page, 0, 21));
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
    ASSERT_TRUE(Send(printer, Band('L', 1, '\x7f') + "\f" + "\f"));
  }
  EXPECT_TRUE(fs::exists(dir / "p.png"));
  EXPECT_TRUE(fs::exists(dir / "p-2.png"));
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

TEST(VirtualPrinter, AnUnwritablePageIsAFault) {
  TempDir dir;
  VirtualPrinter printer(dir / "missing/x.png");
  EXPECT_TRUE(Send(printer, Band('Y', 4, '\x01')));
  EXPECT_FALSE(Send(printer, "\f"));
  EXPECT_NE(printer.Error().find("cannot write " + (dir / "missing/x.png")), std::string::npos)
      << printer.Error();
}

}  // namespace
}  // namespace tarq::test
