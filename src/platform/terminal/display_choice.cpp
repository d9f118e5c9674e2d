/*
 * Separates the terminal's answers from typed keys, then picks a display from those answers and
 * the environment. Bytes go through Add into a held buffer, and Parse consumes it from the front:
 * recognised answers set fields, everything else moves to the leftover in its original order.
 * Finish must be called once waiting ends, or a half-received sequence stays held and its keys are
 * missing from the leftover. ChooseDisplay reads only the resulting flags, so the answers have to
 * be collected first.
 */
#include "platform/terminal/display_choice.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace tarq {

namespace {

constexpr char kEsc = '\x1b';

// Gives one entry per field, so the result is never empty, even for empty input. A field that is
// empty, overflows or holds anything but a number becomes -1 and keeps its place: "2;;7" gives 2,
// -1, 7.
std::vector<int> Numbers(std::string_view params) {
  std::vector<int> numbers;
  while (true) {
    std::size_t semicolon = params.find(';');
    std::string_view field = params.substr(0, semicolon);
    int value = -1;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size()) value = -1;
    numbers.push_back(value);
    if (semicolon == std::string_view::npos) return numbers;
    params.remove_prefix(semicolon + 1);
  }
}

// A variable that exists but is empty counts as not set.
bool Set(const Environment& env, const char* name) {
  std::optional<std::string> value = env.Get(name);
  return value && !value->empty();
}

}  // namespace

void TerminalReplies::Add(std::string_view bytes) {
  held_ += bytes;
  Parse();
}

void TerminalReplies::Finish() {
  leftover_ += held_;
  held_.clear();
}

void TerminalReplies::Parse() {
  while (!held_.empty()) {
    if (held_[0] != kEsc) {
      leftover_ += held_[0];
      held_.erase(0, 1);
      continue;
    }
    int length = TakeAnswer();
    // The sequence may still be completed by a later Add, so it stays in the buffer with
    // everything behind it.
    if (length < 0) return;
    if (length == 0) {
      // Not an answer: the Esc and what follows are typed keys.
      leftover_ += held_[0];
      // Only the Esc is removed here; the bytes after it go round the loop again, so an answer
      // that follows directly is still recognised.
      held_.erase(0, 1);
      continue;
    }
    held_.erase(0, static_cast<std::size_t>(length));
  }
}

int TerminalReplies::TakeAnswer() {
  if (held_.size() < 2) return -1;
  if (held_[1] == '[') {
    // CSI: parameters and intermediates 0x20..0x3F, then a final byte.
    for (std::size_t i = 2; i < held_.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(held_[i]);
      if (c >= 0x40 && c <= 0x7E) {
        std::string_view params(held_.data() + 2, i - 2);
        bool answer = (c == 'c' && params.starts_with('?')) ||
                      (c == 't' && params.starts_with("6;")) ||
                      (c == 'S' && params.starts_with("?2;"));
        // A cursor key has the same form as an answer: Esc [ A ends here with 0 and reaches the
        // leftover whole.
        if (!answer) return 0;
        OnCsi(params, static_cast<char>(c));
        return static_cast<int>(i + 1);
      }
      if (c < 0x20 || c > 0x3F) return 0;
    }
    return -1;
  }
  if (held_[1] == '_') {
    // APC: runs to the string terminator Esc backslash.
    std::size_t end = held_.find("\x1b\\", 2);
    if (end == std::string::npos) {
      // A reply holds no Esc but the one of its terminator; another one
      // is a key typed after an unfinished sequence.
      std::size_t esc = held_.find(kEsc, 2);
      // An Esc as the very last byte may be the first half of the terminator, so wait for the next
      // byte before deciding.
      return esc == std::string::npos || esc == held_.size() - 1 ? -1 : 0;
    }
    std::string_view body(held_.data() + 2, end - 2);
    if (!body.starts_with('G')) return 0;
    OnApc(body.substr(1));
    return static_cast<int>(end + 2);
  }
  return 0;
}

void TerminalReplies::OnCsi(std::string_view params, char final) {
  if (final == 'c') {
    attributes_ = true;
    std::vector<int> numbers = Numbers(params.substr(1));
    // The first number is the terminal's class, not a feature, so the search starts at the second:
    // "?62;4;6" means sixel, "?4;6" does not. Skipping one entry is valid because Numbers returns
    // at least one.
    sixel_ = std::find(numbers.begin() + 1, numbers.end(), 4) != numbers.end();
    return;
  }
  if (final == 'S') {
    // "?2;0;width;height": status 0 is success.
    std::vector<int> numbers = Numbers(params.substr(1));
    // An answer that fails any test leaves both limits as they were, so width and height are only
    // ever set together.
    if (numbers.size() == 4 && numbers[1] == 0 && numbers[2] > 0 && numbers[3] > 0 &&
        numbers[2] <= MaxSixelLimit && numbers[3] <= MaxSixelLimit) {
      sixelMaxWidth_ = numbers[2];
      sixelMaxHeight_ = numbers[3];
    }
    return;
  }
  std::vector<int> numbers = Numbers(params);
  // The height comes before the width: "6;20;10" is a cell 10 pixels wide and 20 high. Unreadable
  // fields are -1 and fail the range test.
  if (numbers.size() == 3 && SaneCellPixels(numbers[1]) && SaneCellPixels(numbers[2])) {
    cellHeight_ = numbers[1];
    cellWidth_ = numbers[2];
  }
}

void TerminalReplies::OnApc(std::string_view body) {
  // "i=31;OK" for our query; an error text instead of OK means no.
  std::size_t semicolon = body.find(';');
  if (semicolon == std::string_view::npos) return;
  std::string_view keys = body.substr(0, semicolon);
  bool ours = false;
  // The id may stand anywhere among the comma-separated keys, and each key is compared whole, so
  // "i=310" does not match.
  for (std::string_view rest = keys; !rest.empty();) {
    std::size_t comma = rest.find(',');
    if (rest.substr(0, comma) == "i=31") ours = true;
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  if (ours && body.substr(semicolon + 1) == "OK") kitty_ = true;
}

std::string_view DisplayKindName(DisplayKind kind) {
  switch (kind) {
    case DisplayKind::Braille:
      return "braille";
    case DisplayKind::Sixel:
      return "sixel";
    case DisplayKind::Kitty:
      return "kitty";
    case DisplayKind::Window:
      return "window";
  }
  return "braille";
}

DisplaySetting ReadDisplaySetting(const Environment& env) {
  DisplaySetting setting;
  if (std::optional<std::string> value = env.Get("TARQ_DISPLAY")) {
    std::string name;
    for (char c : *value)
      if (!std::isspace(static_cast<unsigned char>(c)))
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // An unknown name matches nothing and leaves Forced empty, which means the automatic choice.
    // Case and white space don't matter: " Sixel " selects sixel.
    for (DisplayKind kind :
         {DisplayKind::Braille, DisplayKind::Sixel, DisplayKind::Kitty, DisplayKind::Window})
      if (name == DisplayKindName(kind)) setting.Forced = kind;
  }
  setting.Multiplexer = Set(env, "TMUX") || Set(env, "STY");
  setting.Desktop = Set(env, "DISPLAY") || Set(env, "WAYLAND_DISPLAY");
  return setting;
}

// Must agree with ChooseDisplay: asking is skipped just where the replies cannot change the
// result. A forced sixel or kitty is asked for even inside a multiplexer, because there too the
// choice depends on the reply.
bool NeedsTerminalQuery(const DisplaySetting& setting) {
  if (setting.Forced)
    return *setting.Forced == DisplayKind::Sixel || *setting.Forced == DisplayKind::Kitty;
  return !setting.Multiplexer;
}

DisplayKind ChooseDisplay(const DisplaySetting& setting, const TerminalReplies& replies,
                          bool windowBuiltIn) {
  bool window = setting.Desktop && windowBuiltIn;
  if (setting.Forced) {
    switch (*setting.Forced) {
      case DisplayKind::Sixel:
        return replies.Sixel() ? DisplayKind::Sixel : DisplayKind::Braille;
      case DisplayKind::Kitty:
        return replies.Kitty() ? DisplayKind::Kitty : DisplayKind::Braille;
      case DisplayKind::Window:
        return window ? DisplayKind::Window : DisplayKind::Braille;
      case DisplayKind::Braille:
        return DisplayKind::Braille;
    }
  }
  // tmux and screen pass no images by default; they keep the braille view.
  if (setting.Multiplexer) return DisplayKind::Braille;
  // Kitty's PNG comes first: it is exact and the terminal deletes it by
  // number when the plot closes.
  if (replies.Kitty()) return DisplayKind::Kitty;
  if (replies.Sixel()) return DisplayKind::Sixel;
  if (window) return DisplayKind::Window;
  return DisplayKind::Braille;
}

}  // namespace tarq
