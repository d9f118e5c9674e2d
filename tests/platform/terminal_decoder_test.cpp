#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace tarq::terminal {
namespace {

// Feeds `bytes` in one go, then lets the input fall quiet when asked.
std::vector<int> Decode(const std::string& bytes, bool quiet = true, bool utf8 = true) {
  KeyDecoder d(utf8);
  for (unsigned char b : bytes) d.Add(b);
  if (quiet) d.Timeout(KeyDecoder::EscDelayMs);
  std::vector<int> keys;
  while (d.HasKey()) keys.push_back(d.TakeKey());
  return keys;
}

struct Case {
  std::string bytes;
  std::vector<int> keys;
};

TEST(KeyDecoder, TerminalSequencesBecomePcKeyCodes) {
  const Case cases[] = {
      {"\x1b[A", {0, 72}},
      {"\x1b[B", {0, 80}},
      {"\x1b[C", {0, 77}},
      {"\x1b[D", {0, 75}},
      {"\x1bOA", {0, 72}},
      {"\x1bOB", {0, 80}},
      {"\x1bOC", {0, 77}},
      {"\x1bOD", {0, 75}},
      {"\x1b[H", {0, 71}},
      {"\x1b[F", {0, 79}},
      {"\x1bOH", {0, 71}},
      {"\x1bOF", {0, 79}},
      {"\x1b[1~", {0, 71}},
      {"\x1b[7~", {0, 71}},
      {"\x1b[4~", {0, 79}},
      {"\x1b[8~", {0, 79}},
      {"\x1b[2~", {0, 82}},
      {"\x1b[3~", {0, 83}},
      {"\x1b[5~", {0, 73}},
      {"\x1b[6~", {0, 81}},
      {"\x1bOP", {0, 59}},
      {"\x1bOS", {0, 62}},
      {"\x1b[11~", {0, 59}},
      {"\x1b[15~", {0, 63}},
      {"\x1b[17~", {0, 64}},
      {"\x1b[21~", {0, 68}},
      {"\x1b[[A", {0, 59}},
      {"\x1b[[E", {0, 63}},
      {"\x1b[1;5A", {0, 72}},  // a modifier leaves the key itself
      {"\x1b[3;2~", {0, 83}},
      {"\x1b[1;2P", {0, 59}},
      {"\x7f", {8}},
      {"\x08", {8}},
      {"\r", {13}},
      {"\t", {9}},
      {"a", {97}},
      {"\x1a", {26}},
      {std::string(1, '\0'), {0, 3}},  // Ctrl-@ as the PC gives it
      {"\x1b[Ax", {0, 72, 'x'}},       // a sequence and a key in one read
      {"\x1b[B\x1b[B", {0, 80, 0, 80}},
      {"\x1bOM", {13}},
      {"\x1bOq", {'1'}},  // application keypad
      {"\x1b[?1;2c", {}},
      {"\x1b[200~", {}},
      {"\x1b[I", {}},  // reports: no keys
      {"\x1b[9~", {}},
      {"\x1b[1\x01", {1}},   // a broken sequence is dropped, the byte that broke it stays
      {"\xc3\xa9", {130}},   // é
      {"\xc2\xb5", {230}},   // µ
      {"\xe2\x82\xac", {}},  // € has no CP437 code
      {"\xff", {}},
      {"\x80", {}},
      {"\xc3", {}},  // half a character, then quiet
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

TEST(KeyDecoder, LoneEscArrivesOnlyAfterTheDelay) {
  KeyDecoder d;
  d.Add(0x1b);
  EXPECT_FALSE(d.HasKey());
  d.Timeout(KeyDecoder::EscDelayMs - 1);
  EXPECT_FALSE(d.HasKey());
  EXPECT_TRUE(d.Pending());
  d.Timeout(KeyDecoder::EscDelayMs);
  ASSERT_TRUE(d.HasKey());
  EXPECT_EQ(d.TakeKey(), 27);
  EXPECT_FALSE(d.HasKey());
  EXPECT_FALSE(d.Pending());
}

TEST(KeyDecoder, EscFollowedByOtherBytes) {
  const Case cases[] = {
      {"\x1b\x1b", {27, 27}}, {"\x1bx", {27, 'x'}},
      {"\x1b[", {27, '['}},  // an unfinished sequence given up: Esc, then the rest
      {"\x1bO", {27, 'O'}},   {"\x1b[1;", {27, '[', '1', ';'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << testing::PrintToString(c.bytes);
  // Without the quiet time the unfinished sequences wait for more bytes.
  EXPECT_EQ(Decode("\x1b[", false), std::vector<int>{});
  EXPECT_EQ(Decode("\x1b\x1b", false), std::vector<int>{27});
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWithinTheDelay) {
  KeyDecoder d;
  d.Add(0x1b);
  d.Timeout(KeyDecoder::EscDelayMs - 1);
  d.Add('[');
  d.Add('6');
  d.Timeout(KeyDecoder::EscDelayMs - 1);
  d.Add('~');
  ASSERT_TRUE(d.HasKey());
  EXPECT_EQ(d.TakeKey(), 0);
  EXPECT_EQ(d.TakeKey(), 81);
  EXPECT_FALSE(d.HasKey());
}

TEST(KeyDecoder, OverlongSequenceIsDropped) {
  std::string junk = "\x1b[" + std::string(100, '1') + "~z";
  EXPECT_EQ(Decode(junk), std::vector<int>{'z'});
}

// What CP437 holds comes through as its code; a printable character it
// lacks is refused, which the keyboard turns into a beep; bytes that are
// no character at all (broken UTF-8, C1 controls) go silently.
TEST(KeyDecoder, CharactersOutsideTheCodePageAreRefused) {
  struct {
    std::string bytes;
    bool utf8;
    std::vector<int> keys;
    bool refused;
  } const cases[] = {
      {"\xc3\xa9\xe2\x82\xac\xe4\xb8\xad.XFR", true, {0x82, '.', 'X', 'F', 'R'}, true},
      {"\xc3\xa9.XFR", true, {0x82, '.', 'X', 'F', 'R'}, false},
      {"\xf0\x9f\x98\x80", true, {}, true},  // an emoji
      {"\xe2\x98\xba", true, {}, true},      // the smiley of code 1 is no typed key
      {"\xc2\x85", true, {}, false},         // a C1 control
      {"\xff\x80", true, {}, false},         // no UTF-8 at all
      {"\xc3\xa9z", false, {'z'}, true},     // Latin-1 or UTF-8: we cannot tell
  };
  for (const auto& c : cases) {
    KeyDecoder d(c.utf8);
    for (unsigned char b : c.bytes) d.Add(b);
    d.Timeout(KeyDecoder::EscDelayMs);
    std::vector<int> keys;
    while (d.HasKey()) keys.push_back(d.TakeKey());
    EXPECT_EQ(keys, c.keys) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.TakeRefused(), c.refused) << testing::PrintToString(c.bytes);
    EXPECT_FALSE(d.TakeRefused()) << "taken once";
  }
}

}  // namespace
}  // namespace tarq::terminal
