// The folder `make run` starts TARQ in: the examples are there, a file the
// user changed is kept, and File -> Read lists the examples at once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/tmux.h"

namespace tarq::test {
namespace {

namespace fs = std::filesystem;

const fs::path SourceDir = TARQ_SOURCE_DIR;
const fs::path Binary = TARQ_BINARY;
const char* const Examples[] = {"TYPE1.XFR", "LEAD.XFR", "ZEROPAIR.XFR", "DISCRETE.XFR",
                                "ROOTTARQ.PLT"};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs a target of the Makefile; a make run from inside ctest must not
// join the outer make's jobserver.
CommandResult Make(const std::string& args) {
  return RunCommand("env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s --no-print-directory -C " +
                    ShellQuote(SourceDir.string()) + " " + args + " 2>&1");
}

class RunFolder : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tarq-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    run_ = scratch_ / "run";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }

  fs::path scratch_, run_;
};

TEST_F(RunFolder, HoldsTheExamplesAndKeepsTheUsersChanges) {
  const std::string folder = "RUN_DIR=" + ShellQuote(run_.string());
  CommandResult made = Make("run-dir " + folder);
  ASSERT_EQ(made.Status, 0) << made.Output;
  for (const char* name : Examples)
    EXPECT_EQ(ReadFile(run_ / name), ReadFile(SourceDir / "examples" / name)) << name;

  // A changed example stays as the user left it, a deleted one comes back.
  std::ofstream(run_ / "TYPE1.XFR", std::ios::binary) << "changed\r\n";
  fs::remove(run_ / "LEAD.XFR");
  made = Make("run-dir " + folder);
  ASSERT_EQ(made.Status, 0) << made.Output;
  EXPECT_EQ(ReadFile(run_ / "TYPE1.XFR"), "changed\r\n");
  EXPECT_EQ(ReadFile(run_ / "LEAD.XFR"), ReadFile(SourceDir / "examples" / "LEAD.XFR"));

  // make run (run87) starts the program of the build in that folder.
  const std::string target = Binary.filename() == "tarq87" ? "run87" : "run";
  const fs::path build = Binary.parent_path();
  CommandResult plan = Make("-n " + target + " " + folder + " BUILD=" + ShellQuote(build.string()));
  EXPECT_NE(plan.Output.find("cd \"" + run_.string() + "\" && exec \"" + Binary.string() + "\""),
            std::string::npos)
      << plan.Output;
}

TEST_F(RunFolder, FileReadListsTheExamplesAtOnce) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  CommandResult made = Make("run-dir RUN_DIR=" + ShellQuote(run_.string()));
  ASSERT_EQ(made.Status, 0) << made.Output;

  TmuxPane pane("cd " + ShellQuote(run_.string()) + " && exec env LC_ALL=C.UTF-8 " +
                ShellQuote(Binary.string()));
  ASSERT_TRUE(pane.WaitForText("Enter/edit Funct as polynomial")) << pane.Last();
  pane.SendKeys("Down Down Down Down Down Down Enter");
  ASSERT_TRUE(pane.WaitForText("Read transfer function from disk")) << pane.Last();
  pane.SendKeys("Up Up Up Enter");
  ASSERT_TRUE(pane.WaitForText("File specs")) << pane.Last();
  pane.SendKeys("Enter");
  ASSERT_TRUE(pane.WaitFor([](const std::string& screen) {
    for (const char* name : Examples)
      if (fs::path(name).extension() == ".XFR" && screen.find(name) == std::string::npos)
        return false;
    return true;
  })) << pane.Last();
}

}  // namespace
}  // namespace tarq::test
