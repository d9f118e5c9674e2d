#include "plot/hardcopy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/exit.h"
#include "platform/png.h"
#include "platform/virtual_printer.h"
#include "plot/locus_plot.h"
#include "support/plot_platform.h"

namespace tarq::test {
namespace {

// A graphics screen opened on the test doubles, with `keys` waiting in the keyboard. pp must stay
// declared before g: members are built in that order, and g is given pp's environment and display.
struct Printing {
  explicit Printing(std::vector<int> keys = {}) : pp(std::move(keys)), g(pp.env, &pp.display) {
    int adapter = 0, mode = 0;
    g.RegisterDriver(gfx::Driver::EgaVga);
    g.Init(adapter, mode, "..");
  }
  const std::vector<std::uint8_t>& Bytes() const { return pp.printer.bytes; }
  PlotPlatform pp;
  Graphics g;
};

// The stream cut into bands, checking every band's frame on the way.
struct Band {
  // The second byte of the band's ESC sequence, which depends on the print mode.
  std::uint8_t letter;
  std::vector<std::uint8_t> data;
};

// Splits the stream from its start and sets `end` to the index of the first byte after the last
// band, so callers can compare the tail themselves.
std::vector<Band> Bands(const std::vector<std::uint8_t>& s, std::size_t& end) {
  std::vector<Band> bands;
  std::size_t i = 0;
  // A band starts with ESC and its letter. The loop stops at the form feed (12) or the cancel text
  // (which starts with 13), since neither is ESC; ESC with 74 is the paper feed from a trailer,
  // not a band.
  while (i + 4 <= s.size() && s[i] == 27 && s[i + 1] != 74) {
    // The length is sent low byte first: 128 and 2 mean 128 + 256 * 2 = 640 data bytes.
    const std::size_t n = s[i + 2] + 256u * s[i + 3];
    Band b{s[i + 1], std::vector<std::uint8_t>(s.begin() + i + 4, s.begin() + i + 4 + n)};
    i += 4 + n;
    EXPECT_EQ(std::vector<std::uint8_t>(s.begin() + i, s.begin() + i + 5),
              (std::vector<std::uint8_t>{24, 13, 27, 74, 20}))
        << "trailer of band " << bands.size();
    i += 5;
    bands.push_back(std::move(b));
  }
  end = i;
  return bands;
}

TEST(Hardcopy, HorizontalBandsOfScreenRows) {
  Printing p;
  for (int y = 0; y <= p.g.MaxY(); ++y)
    for (int x = 0; x <= p.g.MaxX(); ++x) p.g.PutPixel(x, y, 15);
  ASSERT_TRUE(PrintHardcopy(p.g, p.pp.platform, 3, true).Ok);
  const auto& s = p.Bytes();
  EXPECT_EQ(std::vector<std::uint8_t>(s.begin(), s.begin() + 4),
            (std::vector<std::uint8_t>{27, 'Y', 128, 2}));
  std::size_t end = 0;
  auto bands = Bands(s, end);
  // Seven rows go into a band, so 480 rows need 68 full bands and a 69th holding the last four.
  ASSERT_EQ(bands.size(), 69u);
  for (const Band& b : bands) ASSERT_EQ(b.data.size(), 640u);
  // Seven dots fill bits 6 to 0, the top row in bit 6. In the last band only rows 476 to 479
  // exist, which leaves bits 6 to 3: 0x78.
  EXPECT_EQ(bands[0].data[0], 0x7F);
  EXPECT_EQ(bands[68].data[639], 0x78) << "rows 480..482 of the last band print no dot";
  EXPECT_EQ(std::vector<std::uint8_t>(s.begin() + end, s.end()), std::vector<std::uint8_t>{12});
  EXPECT_TRUE(p.pp.clock.delays.empty());
}

TEST(Hardcopy, VerticalBandsTurnedAQuarterTurn) {
  Printing p;
  p.g.PutPixel(0, 479, 15);  // bottom left: the first byte of the first band
  p.g.PutPixel(0, 0, 15);    // top left: its last byte
  p.g.PutPixel(1, 0, 15);
  p.g.PutPixel(639, 0, 15);  // column 639: dot 2 of the last band (columns 637..643)
  ASSERT_TRUE(PrintHardcopy(p.g, p.pp.platform, 1, false).Ok);
  const auto& s = p.Bytes();
  EXPECT_EQ(std::vector<std::uint8_t>(s.begin(), s.begin() + 4),
            (std::vector<std::uint8_t>{27, 'K', 224, 1}));
  std::size_t end = 0;
  auto bands = Bands(s, end);
  // Turned, a band holds seven screen columns: 640 / 7 gives 91 full bands and a 92nd with the
  // last three columns.
  ASSERT_EQ(bands.size(), 92u);
  for (const Band& b : bands) ASSERT_EQ(b.data.size(), 480u);
  EXPECT_EQ(bands[0].data[0], 0x40);
  // Columns 0 and 1 are both set in row 0, so bits 6 and 5 combine: 0x40 + 0x20 = 0x60. Column 639
  // is two past 637, the first of its band, hence 1 << (6 - 2) = 0x10 below.
  EXPECT_EQ(bands[0].data[479], 0x60);
  EXPECT_EQ(bands[91].data[479], 0x10);
  int set = 0;
  for (const Band& b : bands)
    for (auto v : b.data) set += v != 0;
  EXPECT_EQ(set, 3);
  // One pause of 10 follows each of the 92 bands, the last one included.
  EXPECT_EQ(p.pp.clock.delays, std::vector<int>(92, 10));
  EXPECT_EQ(std::vector<std::uint8_t>(s.begin() + end, s.end()), std::vector<std::uint8_t>{12});
}

TEST(Hardcopy, BitOrderOnASmallPicture) {
  Printing p;
  for (int k = 0; k < 7; ++k) p.g.PutPixel(k, k, 15);  // a diagonal through band 0
  p.g.PutPixel(5, 8, 15);                              // row 8: band 1, dot 2
  ASSERT_TRUE(PrintHardcopy(p.g, p.pp.platform, 2, true).Ok);
  std::size_t end = 0;
  auto bands = Bands(p.Bytes(), end);
  ASSERT_EQ(bands.size(), 69u);
  // Pixel (k, k) lies in column k, so in byte k, and k rows below the top of the band, so in bit 6
  // - k.
  for (int k = 0; k < 7; ++k) EXPECT_EQ(bands[0].data[k], 1 << (6 - k)) << k;
  // Row 8 is one row below row 7, where band 1 starts: 1 << (6 - 1) = 0x20.
  EXPECT_EQ(bands[1].data[5], 0x20);
  EXPECT_EQ(bands[0].data[7], 0);
}

TEST(Hardcopy, EveryModeHasItsLetterAndABlankScreenPrintsEmptyBands) {
  const std::pair<int, char> modes[] = {{1, 'K'}, {2, 'L'}, {3, 'Y'}, {4, 'Z'}};
  for (auto [mode, letter] : modes) {
    for (bool horizontal : {true, false}) {
      Printing p;
      ASSERT_TRUE(PrintHardcopy(p.g, p.pp.platform, mode, horizontal).Ok);
      std::size_t end = 0;
      auto bands = Bands(p.Bytes(), end);
      ASSERT_EQ(bands.size(), horizontal ? 69u : 92u);
      for (const Band& b : bands) {
        EXPECT_EQ(b.letter, letter);
        for (auto v : b.data) ASSERT_EQ(v, 0);
      }
      // Nothing but the closing form feed may follow the bands.
      EXPECT_EQ(p.Bytes().size(), end + 1);
    }
  }
}

TEST(Hardcopy, EscBetweenBandsCancelsOtherKeysAreDropped) {
  // The text starts with a carriage return, not ESC, so Bands stops right before it. It ends in a
  // form feed, so a cancelled page is ejected too.
  const std::string cancel = "\r\n  Graphic printout canceled by operator \r\n\f";
  for (bool horizontal : {true, false}) {
    Printing esc({27});
    // Cancelling is not a fault: the result stays Ok, and only the stream shows that the printout
    // was cut short.
    ASSERT_TRUE(PrintHardcopy(esc.g, esc.pp.platform, 3, horizontal).Ok);
    std::size_t end = 0;
    EXPECT_EQ(Bands(esc.Bytes(), end).size(), 1u);
    EXPECT_EQ(std::string(esc.Bytes().begin() + end, esc.Bytes().end()), cancel);

    // One key is taken after each band: x after the first, y after the second, ESC after the
    // third.
    Printing other({'x', 'y', 27});  // ESC noticed after the third band
    ASSERT_TRUE(PrintHardcopy(other.g, other.pp.platform, 3, horizontal).Ok);
    EXPECT_EQ(Bands(other.Bytes(), end).size(), 3u);
    EXPECT_EQ(other.pp.keyboard.Remaining(), 0u);

    Printing keys({'q'});
    ASSERT_TRUE(PrintHardcopy(keys.g, keys.pp.platform, 3, horizontal).Ok);
    EXPECT_EQ(Bands(keys.Bytes(), end).size(), horizontal ? 69u : 92u);
    EXPECT_EQ(std::vector<std::uint8_t>(keys.Bytes().begin() + end, keys.Bytes().end()),
              std::vector<std::uint8_t>{12});
  }
}

TEST(Hardcopy, InvalidModeSendsNothingAndSaysSo) {
  for (int mode : {0, 5, -1}) {
    Printing p;
    const PrintResult r = PrintHardcopy(p.g, p.pp.platform, mode, true);
    EXPECT_TRUE(r.InvalidMode) << mode;
    EXPECT_FALSE(r.Ok) << mode;
    EXPECT_TRUE(p.Bytes().empty());
    EXPECT_EQ(Row(p.pp.console, 1), "") << "the plot, not the hardcopy, ends the program";
  }
}

TEST(Hardcopy, PrinterFaultStopsThePrintout) {
  Printing p({'x'});
  // A band takes 4 + 640 + 5 = 649 bytes, so three need 1947 and the fault falls 53 bytes into the
  // fourth.
  p.pp.printer.failAfter = 2000;
  PrintResult r = PrintHardcopy(p.g, p.pp.platform, 3, true);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Error, "printer off line");
  EXPECT_EQ(p.Bytes().size(), 2000u);
  // A fault, unlike an invalid mode, returns to the caller with the screen still open.
  EXPECT_TRUE(p.g.IsOpen());
}

TEST(Hardcopy, OnlyAPrinterDeviceGetsThePauseBetweenBands) {
  Printing device, file;
  file.pp.printer.device = false;
  ASSERT_TRUE(PrintHardcopy(device.g, device.pp.platform, 1, false).Ok);
  ASSERT_TRUE(PrintHardcopy(file.g, file.pp.platform, 1, false).Ok);
  EXPECT_EQ(device.pp.clock.delays, std::vector<int>(92, 10));
  EXPECT_TRUE(file.pp.clock.delays.empty());
  // The pause affects timing only; both outputs hold the same bytes.
  EXPECT_EQ(file.Bytes(), device.Bytes());
}

// A printer that takes the first 100 bytes and then nothing: ESC in the
// wait cancels at once with nothing more sent and no fault; without a key
// the printout ends as a fault when the clock has gone on 10 s.
TEST(Hardcopy, APrinterThatStopsTakingIsWaitedForWithEscCancelling) {
  for (bool horizontal : {true, false}) {
    Printing esc({27});
    // 100 bytes end inside the first band, so ESC has to be noticed during the wait, before the
    // check between bands is reached.
    esc.pp.printer.stallAfter = 100;
    PrintResult r = PrintHardcopy(esc.g, esc.pp.platform, 3, horizontal);
    EXPECT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(esc.Bytes().size(), 100u);
    EXPECT_EQ(esc.pp.printer.drops, 1) << "the port is given up";
    EXPECT_EQ(esc.pp.keyboard.Remaining(), 0u);

    Printing stalled;
    stalled.pp.printer.stallAfter = 100;
    r = PrintHardcopy(stalled.g, stalled.pp.platform, 3, horizontal);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, "the printer took nothing for 10 seconds");
    EXPECT_EQ(stalled.Bytes().size(), 100u);
    EXPECT_EQ(stalled.pp.printer.drops, 1);
    EXPECT_GE(stalled.pp.clock.now, PrinterTimeoutMs);
    EXPECT_LT(stalled.pp.clock.now, PrinterTimeoutMs + 3000) << "given up soon after 10 s";
  }
}

// The virtual printer's page shows the screen dot for dot: screen column x
// at raster column x * (240 / dpi), band b's dot k (pin k + 1) at raster
// rows 20 b + 3 (k + 1) and the two below.
TEST(Hardcopy, VirtualPrinterPageIsTheScreenDotForDot) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("tarq-hardcopy-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (bool horizontal : {true, false}) {
    Printing p;
    ProgramState s = FirstOrderState();
    s.Set.UnitCircle = true;
    DrawOpenedPlot(p.g, s);
    VirtualPrinter printer((dir / (horizontal ? "h.png" : "v.png")).string());
    const Platform& q = p.pp.platform;
    Platform onPrinter{q.console, q.keyboard, q.clock, q.env, q.display, printer, q.files};
    ASSERT_TRUE(PrintHardcopy(p.g, onPrinter, 3, horizontal).Ok) << printer.Error();
    auto page = ReadPng((dir / (horizontal ? "h.png" : "v.png")).string());
    ASSERT_TRUE(page.has_value());
    EXPECT_NEAR(page->DpiX, 240, 0.1);
    EXPECT_NEAR(page->DpiY, 216, 0.1);
    const int across = horizontal ? 640 : 480, down = horizontal ? 480 : 640;
    int mismatches = 0;
    for (int d = 0; d < down; ++d)
      for (int a = 0; a < across; ++a) {
        const int screenX = horizontal ? a : d, screenY = horizontal ? d : 479 - a;
        const bool ink = page->At(a * 2, 20 * (d / 7) + 3 * (d % 7 + 1) + 1) ==
                         0;  // mid-dot: bands overlap by a row
        mismatches += ink != (p.g.GetPixel(screenX, screenY) != 0);
      }
    EXPECT_EQ(mismatches, 0) << (horizontal ? "horizontal" : "vertical");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarq::test
