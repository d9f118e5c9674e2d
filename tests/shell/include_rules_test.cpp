// The include rules of src/: the checker passes the tree and names every
// include that crosses a layer the wrong way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
  const Case cases[] = {
      {"numeric/locus.h", "numeric/roots.h", true},
      {"numeric/locus.h", "build.h", true},
      {"numeric/locus.h", "platform/console.h", false},
      {"numeric/locus.h", "state/program_state.h", false},
      {"state/calculation.h", "numeric/locus.h", true},
      {"state/calculation.h", "screen/menu.h", false},
      {"formats/tf_text.h", "numeric/types.h", true},
      {"formats/tf_text.h", "platform/files.h", false},
      {"export/json_export.cpp", "analysis/analysis.h", true},
      {"export/json_export.cpp", "entry/tf_file.h", false},
      {"export/json_export.cpp", "screen/menu.h", false},
      {"shell/file_menu.cpp", "entry/tf_file.h", true},
      {"plot/axes.cpp", "formats/decimal_digits.h", true},
      {"entry/prompt.h", "plot/axes.h", false},
      {"batch/run.cpp", "export/csv_export.h", true},
      {"batch/run.cpp", "formats/tf_load.h", true},
      {"batch/run.cpp", "entry/tf_file.h", false},
      {"batch/run.cpp", "screen/picker.h", false},
      {"batch/run.cpp", "shell/command_line.h", false},
      {"shell/main_menu.cpp", "batch/run.h", true},
      {"main.cpp", "shell/main_menu.h", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.Path()) / c.file;
    std::filesystem::create_directories(file.parent_path());
    dir.Put(c.file, "#pragma once\n#include <vector>\n#include \"" + c.include + "\"\n");
    const CommandResult r = CheckTree(dir.Path());
    EXPECT_EQ(r.Status, c.allowed ? 0 : 1) << c.file << " -> " << c.include << ": " << r.Output;
    if (!c.allowed) {
      EXPECT_NE(r.Output.find(c.file + ":3:"), std::string::npos) << r.Output;
    }
  }
}

// The plot, the exports and the batch mode hand every failure back as a
// value: none of them may end the program or unwind by its exception.
TEST(IncludeRules, ThePlotTheExportsAndTheBatchModeNeverEndTheProgram) {
  for (const char* folder : {"plot", "export", "batch"}) {
    const std::filesystem::path dir = std::filesystem::path(TARQ_SOURCE_DIR) / "src" / folder;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path());
      const std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      ++files;
      for (const char* word : {"platform/exit.h", "EndProgram", "ProgramExit"})
        EXPECT_EQ(text.find(word), std::string::npos) << entry.path() << " names " << word;
    }
    EXPECT_GT(files, 3) << dir;
  }
}

TEST(IncludeRules, TheReadmeTableIsTheLayerTable) {
  const CommandResult r = RunCommand(ShellQuote(Checker) + " --readme " +
                                     ShellQuote(std::string(TARQ_SOURCE_DIR) + "/README.md"));
  EXPECT_EQ(r.Status, 0) << r.Output;

  // A row that lets a folder include more, and a folder without a row.
  TempDir dir;
  dir.Put("README.md",
          "| `src/platform/` | the machine | — |\n"
          "| `src/numeric/` | numbers | platform |\n");
  const CommandResult wrong =
      RunCommand(ShellQuote(Checker) + " --readme " + ShellQuote(dir.Path() + "/README.md"));
  EXPECT_EQ(wrong.Status, 1) << wrong.Output;
  EXPECT_NE(
      wrong.Output.find("README.md:2: src/numeric/ may include — by src/layers.txt, not platform"),
      std::string::npos)
      << wrong.Output;
  EXPECT_NE(wrong.Output.find("no row for src/formats/"), std::string::npos) << wrong.Output;
}

}  // namespace
}  // namespace tarq::test
