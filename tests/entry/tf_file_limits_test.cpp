// Transfer-function files holding the largest and smallest numbers.
#include <gtest/gtest.h>

#include <limits>

#include "entry/tf_file.h"
#include "support/screen_fixture.h"

namespace tarq::test {
namespace {

// Ends every line, the last one too, with CR LF.
std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

TEST(TfFileLimits, ExtremeCoefficientsSurviveAWriteAndARead) {
  const Float max = std::numeric_limits<Float>::max();
  const Float tiny = std::numeric_limits<Float>::denorm_min();
  TransferFunction tf;
  InitTransferFunction(tf);
  tf.NumOrder = 2;
  tf.NumCoef[0] = {-max, 0};
  tf.NumCoef[1] = {tiny, 0};
  tf.NumCoef[2] = {1E-300L, 0};
  tf.DenCoef[1] = {max, 0};
  tf.DenCoef[0] = {1E300L, 0};
  const std::vector<std::string> written = TfFileLines(tf, max);

  ScreenFixture f;
  f.dir.Put("big.XFR", Joined(written));
  // No "y" comes first, since no function is defined yet and the overwrite question is not asked.
  ASSERT_TRUE(f.Run(Keys().Enter().Enter(), ReadTfFile)) << ScreenDump(f.console);
  ASSERT_TRUE(f.state.TfDefined);
  // The text is compared rather than the values, because a written field holds only a limited
  // number of digits and the value read back may differ slightly from the one written.
  EXPECT_EQ(TfFileLines(f.state.Tf, f.state.GainLimit), written);
  EXPECT_NEAR(f.state.Tf.NumCoef[0].Re / -max, 1, 1E-9L);
  // The smallest denormal must not turn into zero on the way.
  EXPECT_GT(f.state.Tf.NumCoef[1].Re, 0);
  EXPECT_NEAR(f.state.GainLimit / max, 1, 1E-9L);
}

TEST(TfFileLimits, OrdersTooLongForAnIntegerAreRefused) {
  // Decimal, hexadecimal and negative forms, each beyond 64 bits.
  for (const char* order :
       {"999999209999999999999", "$FFFFFFFFFFFFFFFFFFFF", "-99999999999999999999"}) {
    ScreenFixture f;
    f.state.Tf.DenCoef[0] = {7, 0};
    // The lines after the order fit degree 0: coefficient 1, denominator degree 1 with 1 and 1,
    // gain 5. An order wrongly taken as 0 would therefore load and set the gain limit to 5.
    f.dir.Put("o.XFR", std::string(order) + "\r\n1\r\n1\r\n1\r\n1\r\n5\r\n");
    ASSERT_FALSE(f.Run(Keys().Enter().Enter(), ReadTfFile)) << order;
    // A number too long for an integer is an order outside 0..20, not 0.
    EXPECT_EQ(f.Line(4), "                  o.XFR line 1: degree outside 0..20; nothing read.")
        << order;
    EXPECT_FALSE(f.state.TfDefined) << order;
    EXPECT_EQ(f.state.Tf.DenCoef[0], (Complex{7, 0})) << order;
    EXPECT_EQ(f.state.GainLimit, 1) << order;
  }
}

}  // namespace
}  // namespace tarq::test
