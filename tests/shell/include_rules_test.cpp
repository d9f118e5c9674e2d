// The include rules of src/: the checker passes the tree and names every
// include that crosses a layer the wrong way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/files_double.h"
#include "support/tmux.h"

namespace tarq::test {
namespace {

// The checker is run directly by this path, with no interpreter named before it.
const std::string Checker = std::string(TARQ_SOURCE_DIR) + "/scripts/check_includes.py";

// Both paths are quoted because they are joined into one command line; a blank in the source path
// would otherwise split an argument.
CommandResult CheckTree(const std::string& src) {
  return RunCommand(ShellQuote(Checker) + " " + ShellQuote(src));
}

TEST(IncludeRules, TheSourceTreeKeepsThem) {
  const CommandResult r = CheckTree(std::string(TARQ_SOURCE_DIR) + "/src");
  EXPECT_EQ(r.Status, 0) << r.Output;
}

TEST(IncludeRules, AWrongWayIncludeIsNamed) {
  struct Case {
    std::string file, include;
    bool allowed;
  };
  // A row pairs a file, given by its path below the tree's root, with the one project header it
  // includes. Direction matters: shell/main_menu.cpp may include batch/run.h, but batch/run.cpp
  // may not include shell/command_line.h.
  const Case cases[] = {
      {"numeric/locus.h", "numeric/roots.h", true},
      {"numeric/locus.h", "build.h", true},
      {"numeric/locus.h", "platform/console.h", false},
      {"numeric/locus.h", "state/program_state.h", false},
      {"state/calculation.h", "numeric/locus.h", true},
      {"state/calculation.h", "screen/menu.h", false},
      {"formats/tf_text.h", "numeric/types.h", true},
      {"formats/tf_text.h", "platform/files.h", false},
      {"export/file_menu.cpp", "entry/tf_file.h", true},
      {"export/file_menu.cpp", "shell/main_menu.h", false},
      {"entry/prompt.h", "plot/axes.h", false},
      {"batch/run.cpp", "export/listing.h", true},
      {"batch/run.cpp", "shell/command_line.h", false},
      {"shell/main_menu.cpp", "batch/run.h", true},
      {"main.cpp", "shell/main_menu.h", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.Path()) / c.file;
    // For main.cpp the parent is the tree's root, which already exists; create_directories accepts
    // that.
    std::filesystem::create_directories(file.parent_path());
    // The included header is not created, so the verdict has to come from the paths alone. Its
    // include stands on the third line, which the ":3:" below relies on.
    dir.Put(c.file, "#pragma once\n#include <vector>\n#include \"" + c.include + "\"\n");
    const CommandResult r = CheckTree(dir.Path());
    EXPECT_EQ(r.Status, c.allowed ? 0 : 1) << c.file << " -> " << c.include << ": " << r.Output;
    if (!c.allowed) {
      EXPECT_NE(r.Output.find(c.file + ":3:"), std::string::npos) << r.Output;
    }
  }
}

}  // namespace
}  // namespace tarq::test
