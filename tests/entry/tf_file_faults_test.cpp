// The transfer-function file when the medium fails under a read.
#include <gtest/gtest.h>

#include <cerrno>

#include "entry/tf_file.h"
#include "support/screen_fixture.h"

namespace tarq::test {
namespace {

// The file is well formed and would load a numerator of degree 1 and a gain limit of 9, so the 0,
// 7 and 3 checked at the end can only be values from before the read.
TEST(TfFileFaults, AReadErrorKeepsTheFunctionAndSaysWhy) {
  ScreenFixture f;
  f.state.TfDefined = true;
  f.state.LociValid = true;
  f.state.Tf.DenCoef[0] = {7, 0};
  f.state.GainLimit = 3;
  f.dir.Put("in.XFR", " 1\r\n 2\r\n 3\r\n 1\r\n 1\r\n 1\r\n 9\r\n");
  // The double takes over only after Put has stored the file, and fails reads with EIO.
  FaultyFileSystem faulty(f.dir.Path(), FaultAt::Read, EIO);
  f.files = &faulty;
  ASSERT_FALSE(f.Run(Keys().Text("y").Enter().Enter(), ReadTfFile));
  EXPECT_EQ(faulty.Failures(), 1);
  // The message may stand on any row; only its wording is fixed here.
  bool shown = false;
  for (int row = 1; row <= 25; ++row)
    shown =
        shown || f.Line(row).find("Cannot read in.XFR: Input/output error") != std::string::npos;
  EXPECT_TRUE(shown) << ScreenDump(f.console);
  EXPECT_EQ(f.state.Tf.NumOrder, 0);
  EXPECT_EQ(f.state.Tf.DenCoef[0], (Complex{7, 0}));
  EXPECT_EQ(f.state.GainLimit, 3);
  EXPECT_TRUE(f.state.LociValid);
  EXPECT_EQ(f.dir.Get("in.XFR"), " 1\r\n 2\r\n 3\r\n 1\r\n 1\r\n 1\r\n 9\r\n");
}

}  // namespace
}  // namespace tarq::test
