// Choosing the plot's display from the terminal's answers and the
// environment.
#include "platform/terminal/display_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tarq {
namespace {

// The id 31 ties the answer to the query that was sent; the same reply with another id does not
// count as Kitty support.
constexpr const char* kKittyOk = "\x1b_Gi=31;OK\x1b\\";
// The height comes before the width, so this reads as a cell 10 wide and 20 high.
constexpr const char* kCell = "\x1b[6;20;10t";
// The 4 among the later parameters announces sixel support. This answer is also the one that makes
// the replies complete: a table row without it stays incomplete.
constexpr const char* kSixelAttributes = "\x1b[?62;4;22c";
constexpr const char* kPlainAttributes = "\x1b[?62;22c";

// Feeds all the bytes in one go and then ends the wait. Finish matters for a sequence that was cut
// short, which from then on counts as typed input and shows up in Leftover.
TerminalReplies Answers(const std::string& bytes) {
  TerminalReplies replies;
  replies.Add(bytes);
  replies.Finish();
  return replies;
}

// Every row lists the raw bytes and all that must be read from them. Unusable answers, such as an
// error text, a foreign id or an impossible cell size, are swallowed: they change no result and do
// not appear in Leftover either.
TEST(TerminalReplies, ReadsTheThreeAnswers) {
  struct Case {
    std::string Bytes;
    bool Complete, Sixel, Kitty;
    int CellWidth, CellHeight;
    // What belongs to no answer, in the order it arrived, so that keys pressed during the query
    // are not lost.
    std::string Leftover;
  } cases[] = {
      {"", false, false, false, 0, 0, ""},  // no answer within the timeout
      {kSixelAttributes, true, true, false, 0, 0, ""},
      {kPlainAttributes, true, false, false, 0, 0, ""},
      {"\x1b[?4c", true, false, false, 0, 0, ""},  // 4 as the device class is no sixel
      {"\x1b[?64;1;2;4c", true, true, false, 0, 0, ""},
      {std::string(kKittyOk) + kCell + kPlainAttributes, true, false, true, 10, 20, ""},
      {std::string(kKittyOk) + kCell + kSixelAttributes, true, true, true, 10, 20, ""},
      {std::string("\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\") + kPlainAttributes, true, false, false, 0,
       0, ""},
      {std::string("\x1b_Gi=7;OK\x1b\\") + kPlainAttributes, true, false, false, 0, 0,
       ""},  // not our query
      {std::string("\x1b[6;0;0t") + kPlainAttributes, true, false, false, 0, 0, ""},
      // A cell size no terminal has is ignored: 1..256 pixels a side.
      {std::string("\x1b[6;2147483647;2147483647t") + kPlainAttributes, true, false, false, 0, 0,
       ""},
      {std::string("\x1b[6;99999999999999999999;8t") + kPlainAttributes, true, false, false, 0, 0,
       ""},
      {std::string("\x1b[6;1000;500t") + kPlainAttributes, true, false, false, 0, 0, ""},
      {std::string("\x1b[6;256;1t") + kPlainAttributes, true, false, false, 1, 256, ""},
      {std::string("\x1b[6;257;10t") + kPlainAttributes, true, false, false, 0, 0, ""},
      {std::string("\x1b[6;-20;10t") + kPlainAttributes, true, false, false, 0, 0, ""},
      // Keys typed meanwhile stay, in order, arrows included.
      {std::string("a") + kSixelAttributes + "\x1b[Bq", true, true, false, 0, 0, "a\x1b[Bq"},
      // Cut short when the wait ended: typed input, not an answer.
      {"\x1b[?62;4", false, false, false, 0, 0, "\x1b[?62;4"},
      {"\x1b_Gi=31;O", false, false, false, 0, 0, "\x1b_Gi=31;O"},
  };
  for (const Case& c : cases) {
    // PrintToString escapes the control bytes, so a failure message shows the sequence instead of
    // sending it to the terminal running the test.
    SCOPED_TRACE(testing::PrintToString(c.Bytes));
    TerminalReplies replies = Answers(c.Bytes);
    EXPECT_EQ(replies.Complete(), c.Complete);
    EXPECT_EQ(replies.Sixel(), c.Sixel);
    EXPECT_EQ(replies.Kitty(), c.Kitty);
    EXPECT_EQ(replies.CellWidth(), c.CellWidth);
    EXPECT_EQ(replies.CellHeight(), c.CellHeight);
    EXPECT_EQ(replies.Leftover(), c.Leftover);
  }
}

// The second parameter of the answer is its status, and only 0 lets the width and height after it
// count. A limit that is missing, refused or absurdly large reads as 0 by 0.
TEST(TerminalReplies, ReadsTheSixelImageLimit) {
  struct Case {
    std::string Bytes;
    int Width, Height;
    std::string Leftover;
  } cases[] = {
      {std::string("\x1b[?2;0;1000;1000S") + kSixelAttributes, 1000, 1000, ""},
      {std::string(kCell) + "\x1b[?2;0;4096;2048S" + kSixelAttributes, 4096, 2048, ""},
      {std::string("\x1b[?2;3;0;0S") + kSixelAttributes, 0, 0, ""},              // a failure status
      {std::string("\x1b[?2;0;2147483647;1000S") + kSixelAttributes, 0, 0, ""},  // no such limit
      {kSixelAttributes, 0, 0, ""},                                              // not answered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Bytes));
    TerminalReplies replies = Answers(c.Bytes);
    // Holds for every row because each ends with the device attributes, whatever became of the
    // limit before them.
    EXPECT_TRUE(replies.Complete());
    EXPECT_EQ(replies.SixelMaxWidth(), c.Width);
    EXPECT_EQ(replies.SixelMaxHeight(), c.Height);
    EXPECT_EQ(replies.Leftover(), c.Leftover);
  }
}

TEST(TerminalReplies, AnswersSplitAcrossReads) {
  std::string all = std::string(kKittyOk) + kCell + kSixelAttributes;
  TerminalReplies replies;
  for (char c : all) {
    // Checked before each byte is added, so the replies must stay incomplete right up to the final
    // 'c' of the attributes. The parser therefore has to keep a partial sequence between calls to
    // Add, and no Finish is needed to complete it.
    EXPECT_FALSE(replies.Complete());
    replies.Add(std::string(1, c));
  }
  EXPECT_TRUE(replies.Complete());
  EXPECT_TRUE(replies.Kitty());
  EXPECT_TRUE(replies.Sixel());
  EXPECT_EQ(replies.CellHeight(), 20);
  EXPECT_EQ(replies.Leftover(), "");
}

// All that the choice depends on: the environment variables, the bytes the terminal answered, and
// whether the build has a window. A row that leaves out the last gets a build with one.
struct Env {
  std::map<std::string, std::string> Vars;
  std::string Answers;
  bool WindowBuiltIn = true;
};

// Follows the whole path: the variables become a display setting, the bytes become parsed replies,
// and ChooseDisplay weighs both against the build.
DisplayKind Choose(const Env& e) {
  MapEnvironment env(e.Vars);
  return ChooseDisplay(ReadDisplaySetting(env), Answers(e.Answers), e.WindowBuiltIn);
}

// Without an override the order is Kitty, Sixel, Window, Braille. TMUX or STY skips straight to
// Braille, even when images are answered and a DISPLAY is set. A forced kind that is unavailable
// also gives Braille and does not return to detection: forced sixel on a Kitty terminal is not
// turned into Kitty.
TEST(ChooseDisplay, DetectsThenFallsBack) {
  const std::string kitty = std::string(kKittyOk) + kPlainAttributes;
  const std::string both = std::string(kKittyOk) + kSixelAttributes;
  // Either variable counts as a desktop, provided it is not empty.
  std::map<std::string, std::string> x11{{"DISPLAY", ":0"}};
  std::map<std::string, std::string> wayland{{"WAYLAND_DISPLAY", "wayland-0"}};
  struct Case {
    const char* Name;
    Env In;
    DisplayKind Expected;
  } cases[] = {
      {"kitty first", {{}, both}, DisplayKind::Kitty},
      {"sixel", {{}, kSixelAttributes}, DisplayKind::Sixel},
      {"no images, a desktop", {x11, kPlainAttributes}, DisplayKind::Window},
      {"no answer, a wayland desktop", {wayland, ""}, DisplayKind::Window},
      {"no answer, no desktop", {{}, ""}, DisplayKind::Braille},
      {"a desktop but no window in this build",
       {x11, kPlainAttributes, false},
       DisplayKind::Braille},
      {"an empty DISPLAY is none", {{{"DISPLAY", ""}}, kPlainAttributes}, DisplayKind::Braille},
      {"images beat the window", {x11, kSixelAttributes}, DisplayKind::Sixel},
      {"tmux",
       {{{"TMUX", "/tmp/tmux-0/default,1,0"}, {"DISPLAY", ":0"}}, both},
       DisplayKind::Braille},
      {"screen", {{{"STY", "1234.pts-0.host"}}, kSixelAttributes}, DisplayKind::Braille},
      // TARQ_DISPLAY overrides the order and the multiplexer rule ...
      {"forced sixel", {{{"TARQ_DISPLAY", "sixel"}}, both}, DisplayKind::Sixel},
      {"forced sixel in tmux",
       {{{"TARQ_DISPLAY", "sixel"}, {"TMUX", "x"}}, kSixelAttributes},
       DisplayKind::Sixel},
      {"forced window",
       {{{"TARQ_DISPLAY", "window"}, {"DISPLAY", ":0"}}, both},
       DisplayKind::Window},
      {"forced braille",
       {{{"TARQ_DISPLAY", "braille"}, {"DISPLAY", ":0"}}, both},
       DisplayKind::Braille},
      {"forced, any case", {{{"TARQ_DISPLAY", " Kitty "}}, both}, DisplayKind::Kitty},
      // ... but a forced kind that cannot work here gives braille.
      {"forced sixel, terminal without",
       {{{"TARQ_DISPLAY", "sixel"}}, kitty},
       DisplayKind::Braille},
      {"forced kitty, no answer",
       {{{"TARQ_DISPLAY", "kitty"}, {"DISPLAY", ":0"}}, ""},
       DisplayKind::Braille},
      {"forced window, no desktop", {{{"TARQ_DISPLAY", "window"}}, both}, DisplayKind::Braille},
      {"forced window, not built",
       {{{"TARQ_DISPLAY", "window"}, {"DISPLAY", ":0"}}, "", false},
       DisplayKind::Braille},
      {"unknown value: detect", {{{"TARQ_DISPLAY", "vga"}}, kSixelAttributes}, DisplayKind::Sixel},
  };
  // Comparing the names rather than the enum values makes a failure readable.
  for (const Case& c : cases)
    EXPECT_EQ(DisplayKindName(Choose(c.In)), DisplayKindName(c.Expected)) << c.Name;
}

// The query is skipped where no answer could change the choice: a forced window or braille, or a
// multiplexer without an override. Forced sixel asks even inside tmux, because without a sixel
// answer the choice would have to be braille.
TEST(ChooseDisplay, AsksTheTerminalOnlyWhenTheAnswerMatters) {
  struct Case {
    std::map<std::string, std::string> Vars;
    bool Expected;
  } cases[] = {
      {{}, true},
      {{{"DISPLAY", ":0"}}, true},
      {{{"TMUX", "x"}}, false},
      {{{"TARQ_DISPLAY", "braille"}}, false},
      {{{"TARQ_DISPLAY", "window"}}, false},
      {{{"TARQ_DISPLAY", "sixel"}, {"TMUX", "x"}}, true},
      {{{"TARQ_DISPLAY", "kitty"}}, true},
  };
  for (const Case& c : cases) {
    MapEnvironment env(c.Vars);
    EXPECT_EQ(NeedsTerminalQuery(ReadDisplaySetting(env)), c.Expected)
        << testing::PrintToString(c.Vars);
  }
}

}  // namespace
}  // namespace tarq
