#include "analysis/certified_roots.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarq::test {
namespace {

std::string Show(const std::vector<CertifiedRoot>& roots) {
  std::string s;
  for (const CertifiedRoot& r : roots) {
    char b[160];
    std::snprintf(b, sizeof b, "(%.21Lg %+.21Lgj x%d%s%s) ",
                  static_cast<long double>(r.Value.real()),
                  static_cast<long double>(r.Value.imag()), r.Multiplicity, r.Real ? " real" : "",
                  r.Certified ? "" : " UNCERTIFIED");
    s += b;
  }
  return s;
}

TEST(CertifiedRoots, WorkedExamples) {
  const std::vector<CertifiedRoot> a = CertifiedRoots(IntegerPoly{0, -2, 0, 1});
  ASSERT_EQ(a.size(), 3u) << Show(a);
  EXPECT_EQ(a[0].Value, CFloat(-std::sqrt(Float(2)), 0)) << Show(a);
  EXPECT_EQ(a[1].Value, CFloat(0, 0));
  EXPECT_EQ(a[2].Value, CFloat(std::sqrt(Float(2)), 0));
  for (const CertifiedRoot& r : a) EXPECT_TRUE(r.Real && r.Certified && r.Multiplicity == 1);

  const std::vector<CertifiedRoot> b = CertifiedRoots(IntegerPoly{-3, 1, -6, 2, -3, 1});
  ASSERT_EQ(b.size(), 3u) << Show(b);
  EXPECT_EQ(b[0].Value, CFloat(3, 0));
  EXPECT_EQ(b[0].Multiplicity, 1);
  EXPECT_EQ(b[1].Value, CFloat(0, -1)) << Show(b);
  EXPECT_EQ(b[2].Value, CFloat(0, 1));
  EXPECT_EQ(b[1].Multiplicity, 2);
  for (const CertifiedRoot& r : b) EXPECT_TRUE(r.Certified) << Show(b);
}

// Rational coefficients, and the real roots alone.
TEST(CertifiedRoots, RationalCoefficientsAndRealRoots) {
  const IntegerPoly p = ClearedOf({Rational(-1, 3), Rational(0, 1), Rational(1, 1)});
  EXPECT_TRUE(p == (IntegerPoly{-1, 0, 3}));
  const std::vector<CertifiedRoot> real = CertifiedRealRoots(p * IntegerPoly{1, 0, 1});
  ASSERT_EQ(real.size(), 2u) << Show(real);
  const Float third = std::sqrt(Float(1) / 3);
  EXPECT_EQ(real[0].Value, CFloat(-third, 0)) << Show(real);
  EXPECT_EQ(real[1].Value, CFloat(third, 0));
  EXPECT_TRUE(real[0].Certified && real[1].Certified);
}

// An even polynomial has purely imaginary roots, whose real part no
// enclosure can tell from 0; the real roots alone are certified all the
// same, and a real root 1e-6 from a complex pair is still proved real.
TEST(CertifiedRoots, RealRootsBesideImaginaryOnes) {
  const IntegerPoly even =
      IntegerPoly{-2, 0, 1} * IntegerPoly{3, 0, 1} * IntegerPoly{-5, 0, 1} * IntegerPoly{7, 0, 1};
  const IntegerPoly pair = IntegerPoly{1000000000001, -2000000000000, 1000000000000};
  const std::vector<CertifiedRoot> real = CertifiedRealRoots(even * pair * IntegerPoly{-1, 1});
  const Float two = std::sqrt(Float(2)), five = std::sqrt(Float(5));
  const std::vector<Float> want{-five, -two, 1, two, five};
  ASSERT_EQ(real.size(), want.size()) << Show(real);
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(real[i].Value, CFloat(want[i], 0)) << Show(real);
    EXPECT_TRUE(real[i].Real && real[i].Certified) << Show(real);
  }
  // The same Floats as the real roots among all the roots.
  std::vector<CertifiedRoot> all = CertifiedRoots(even * pair * IntegerPoly{-1, 1});
  std::erase_if(all, [](const CertifiedRoot& r) { return !r.Real; });
  ASSERT_EQ(all.size(), real.size()) << Show(all);
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].Value, real[i].Value);
}

}  // namespace
}  // namespace tarq::test
