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

}  // namespace
}  // namespace tarq::test
