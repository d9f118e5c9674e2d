// Text in memory and files on disk split into the same lines.
#include "formats/text_lines.h"

#include <gtest/gtest.h>

#include "support/files_double.h"

namespace tarq::test {
namespace {

// Each text is split twice, by TextLines in memory and by ReadEachLine from a file, against one
// expected list.
TEST(TextLines, LineEndsAsFilesAreRead) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // CR, LF and CR LF each end one line, so "a\r\r\nb" has an empty middle line; \x1A ends the
  // text. Its literal is split because the hex escape would swallow the c.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\n\n", {"", ""}},
      {"a\r\nb\x1A"
       "c\r\n",
       {"a", "b"}},
      {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
  };
  TempDir dir;
  PosixFileSystem files(dir.Path());
  for (const Case& c : cases) {
    EXPECT_EQ(TextLines(c.text), c.lines) << c.text;
    // Cases share this name, so each text must replace the last.
    dir.Put("t.txt", c.text);
    std::vector<std::string> read;
    ASSERT_TRUE(files.ReadEachLine("t.txt", MaxTextLineLength, [&](std::string_view line) {
      read.emplace_back(line);
      return true;
    }));
    EXPECT_EQ(read, c.lines) << c.text;
  }
}

}  // namespace
}  // namespace tarq::test
