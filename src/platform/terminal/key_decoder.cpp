#include "platform/terminal/key_decoder.h"

#include <cstdlib>

#include "platform/keyboard.h"
#include "platform/terminal/cp437.h"

namespace tarq::terminal {

namespace {

constexpr char kEsc = 0x1B;
// Longer "sequences" are garbage (or a paste gone wrong) and are dropped.
constexpr std::size_t kMaxSequence = 32;

constexpr int kCtrlAt = 3, kShiftTab = 15, kF11 = 133, kF12 = 134;

// The scan code of a cursor or editing key by its final letter, shared by
// the CSI and SS3 forms; 0 when the letter names no such key.
int ScanOfFinal(char final) {
  switch (final) {
    case 'A':
      return key::Up;
    case 'B':
      return key::Down;
    case 'C':
      return key::Right;
    case 'D':
      return key::Left;
    case 'H':
      return key::Home;
    case 'F':
      return key::End;
    case 'P':
      return key::F1;
    case 'Q':
      return key::F1 + 1;
    case 'R':
      return key::F1 + 2;
    case 'S':
      return key::F1 + 3;
    default:
      return 0;
  }
}

// The scan code of "Esc [ n ~" (VT220 and xterm editing and function keys).
int ScanOfTilde(int n) {
  switch (n) {
    case 1:
    case 7:
      return key::Home;
    case 2:
      return key::Ins;
    case 3:
      return key::Del;
    case 4:
    case 8:
      return key::End;
    case 5:
      return key::PgUp;
    case 6:
      return key::PgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return key::F1 + (n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return key::F1 + 5 + (n - 17);
    case 23:
      return kF11;
    case 24:
      return kF12;
    default:
      return 0;
  }
}

}  // namespace

void KeyDecoder::Add(std::uint8_t byte) {
  if (skipping_) {  // the rest of an overlong sequence, up to its final byte
    if (byte >= 0x20 && byte <= 0x3F) return;
    skipping_ = false;
    if (byte >= 0x40 && byte <= 0x7E) return;
  }
  held_.push_back(static_cast<char>(byte));
  Decode(false);
}

void KeyDecoder::Timeout(int elapsedMs) {
  if (!held_.empty() && elapsedMs >= HoldMs()) Decode(true);
}

bool KeyDecoder::MouseReportBegun() const {
  return held_.size() >= 3 && held_[0] == kEsc && held_[1] == '[' &&
         (held_[2] == '<' || held_[2] == 'M');
}

int KeyDecoder::HoldMs() const { return MouseReportBegun() ? MouseReportDelayMs : EscDelayMs; }

// Decodes from the front of the held bytes as far as they go. `quiet`: no
// more bytes are coming soon, so an unfinished sequence is given up.
void KeyDecoder::Decode(bool quiet) {
  while (!held_.empty()) {
    auto b = static_cast<unsigned char>(held_[0]);
    if (b == kEsc) {
      if (!DecodeEscape(quiet)) return;
    } else if (b >= 0x80) {
      if (!DecodeUtf8(quiet)) return;
    } else {
      held_.erase(0, 1);
      if (b == 0)
        EmitExtended(kCtrlAt);  // a bare 0 would read as the start of an extended key
      else
        Emit(b == key::Del127 ? key::Backspace : b);
    }
  }
}

// Decodes the Esc at the front; false when it must wait for more bytes.
bool KeyDecoder::DecodeEscape(bool quiet) {
  auto giveUp = [&] {  // the Esc key, then whatever followed it as keys
    held_.erase(0, 1);
    Emit(key::Esc);
    return true;
  };
  if (held_.size() < 2) return quiet ? giveUp() : false;
  char intro = held_[1];
  if (intro == 'O') {
    if (held_.size() < 3) return quiet ? giveUp() : false;
    char final = held_[2];
    held_.erase(0, 3);
    EmitSs3(final);
    return true;
  }
  if (intro != '[') return giveUp();  // Esc, then an ordinary key

  // CSI: parameter bytes 0x30..0x3F, intermediates 0x20..0x2F, one final
  // byte 0x40..0x7E. The Linux console's F1..F5 are "Esc [ [ A".."Esc [ [ E".
  if (held_.size() >= 3 && held_[2] == '[') {
    if (held_.size() < 4) return quiet ? giveUp() : false;
    char final = held_[3];
    held_.erase(0, 4);
    if (final >= 'A' && final <= 'E') EmitExtended(key::F1 + (final - 'A'));
    return true;
  }
  // X10 mouse: "Esc [ M" and three bytes of button, column and row, each
  // plus 32.
  if (held_.size() >= 3 && held_[2] == 'M') {
    if (held_.size() < 6) {
      if (!quiet) return false;
      held_.clear();  // a report cut short: dropped
      return true;
    }
    auto field = [&](int i) { return static_cast<unsigned char>(held_[i]) - 32; };
    const int bits = field(3);
    MouseEvent event{field(4), field(5), bits & 3, MouseEvent::Action::Press};
    if ((bits & 32) != 0)
      event.What = MouseEvent::Action::Motion;
    else if ((bits & 3) == 3)
      event.What = MouseEvent::Action::Release;
    held_.erase(0, 6);
    if ((bits & 64) == 0 && event.Col > 0 && event.Row > 0) mice_.push_back(event);
    return true;
  }
  std::size_t i = 2;
  while (i < held_.size()) {
    auto c = static_cast<unsigned char>(held_[i]);
    if (c >= 0x40 && c <= 0x7E) {
      std::string params = held_.substr(2, i - 2);
      held_.erase(0, i + 1);
      EmitCsi(params, static_cast<char>(c));
      return true;
    }
    if (i + 1 >= kMaxSequence) {
      held_.erase(0, i + 1);
      skipping_ = true;
      return true;
    }
    if (c < 0x20 || c > 0x3F) {
      held_.erase(0, i);  // a broken sequence: dropped, the byte that broke it stays
      return true;
    }
    ++i;
  }
  if (!quiet) return false;
  if (!MouseReportBegun()) return giveUp();
  held_.clear();  // a mouse report that never ended: dropped
  return true;
}

int KeyDecoder::TakeKey() {
  int k = keys_.front();
  keys_.pop_front();
  return k;
}

MouseEvent KeyDecoder::TakeMouse() {
  MouseEvent event = mice_.front();
  mice_.pop_front();
  return event;
}

// "< b ; x ; y" with final M (press or motion) or m (release). Wheel
// turns (b with 64) and reports that do not parse are dropped.
void KeyDecoder::EmitSgrMouse(const std::string& params, char final) {
  int values[3] = {-1, -1, -1};
  std::size_t field = 0;
  for (std::size_t i = 1; i < params.size(); ++i) {
    char c = params[i];
    if (c == ';') {
      if (++field >= 3) return;
    } else if (c >= '0' && c <= '9') {
      int& v = values[field];
      v = v < 0 ? 0 : v;
      if (v > 100000) return;
      v = v * 10 + (c - '0');
    } else {
      return;
    }
  }
  if (field != 2 || values[0] < 0 || values[1] < 1 || values[2] < 1) return;
  const int bits = values[0];
  if ((bits & 64) != 0) return;
  MouseEvent event{values[1], values[2], bits & 3, MouseEvent::Action::Press};
  if (final == 'm')
    event.What = MouseEvent::Action::Release;
  else if ((bits & 32) != 0)
    event.What = MouseEvent::Action::Motion;
  mice_.push_back(event);
}

void KeyDecoder::EmitCsi(const std::string& params, char final) {
  if (!params.empty() && params[0] == '<' && (final == 'M' || final == 'm')) {
    EmitSgrMouse(params, final);
    return;
  }
  // Modifiers ("1;5A" for Ctrl-Up) are ignored: the key counts as itself.
  if (final == '~') {
    int scan = ScanOfTilde(std::atoi(params.c_str()));
    if (scan != 0) EmitExtended(scan);
  } else if (final == 'Z') {
    EmitExtended(kShiftTab);
  } else if (int scan = ScanOfFinal(final); scan != 0) {
    EmitExtended(scan);
  }
  // Any other sequence (a report, a mouse event) is no key and is dropped.
}

void KeyDecoder::EmitSs3(char final) {
  if (int scan = ScanOfFinal(final); scan != 0) {
    EmitExtended(scan);
  } else if (final == 'M') {
    Emit(key::Enter);  // the keypad's Enter in application mode
  } else if (final >= 'j' && final <= 'y') {
    Emit(static_cast<unsigned char>("*+,-./0123456789"[final - 'j']));
  }
}

// Decodes the UTF-8 character at the front; false when it must wait.
bool KeyDecoder::DecodeUtf8(bool quiet) {
  auto lead = static_cast<unsigned char>(held_[0]);
  std::size_t length = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (!utf8_) {
    held_.erase(0, 1);  // a character of some 8-bit set we cannot know
    refused_ = true;
    return true;
  }
  if (length == 0 || length > 4 || lead >= 0xF8) {
    held_.erase(0, 1);  // not a character this terminal can mean: dropped
    return true;
  }
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= held_.size()) {
      if (quiet) held_.erase(0, i);
      return quiet;
    }
    auto c = static_cast<unsigned char>(held_[i]);
    if ((c & 0xC0) != 0x80) {
      held_.erase(0, i);
      return true;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  held_.erase(0, length);
  if (int code = UnicodeToCp437(cp); code >= 0)
    Emit(code);
  else if (cp >= 0xA0)
    refused_ = true;  // a printable character the code page lacks
  return true;
}

}  // namespace tarq::terminal
