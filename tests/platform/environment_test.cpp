#include "platform/environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace tarq {
namespace {

// A variable set to the empty string reads as not set in both
// environments, so every TARQ_* variable then means its default.
TEST(Environment, AnEmptyVariableCountsAsNotSet) {
  ASSERT_EQ(setenv("TARQ_TEST_EMPTY", "", 1), 0);
  ASSERT_EQ(setenv("TARQ_TEST_SET", "ega", 1), 0);
  unsetenv("TARQ_TEST_UNSET");
  ProcessEnvironment process;
  MapEnvironment map({{"TARQ_TEST_EMPTY", ""}, {"TARQ_TEST_SET", "ega"}});
  for (const Environment* env :
       {static_cast<const Environment*>(&process), static_cast<const Environment*>(&map)}) {
    EXPECT_EQ(env->Get("TARQ_TEST_EMPTY"), std::nullopt);
    EXPECT_EQ(env->Get("TARQ_TEST_UNSET"), std::nullopt);
    EXPECT_EQ(env->Get("TARQ_TEST_SET"), "ega");
  }
  unsetenv("TARQ_TEST_EMPTY");
  unsetenv("TARQ_TEST_SET");
}

}  // namespace
}  // namespace tarq
