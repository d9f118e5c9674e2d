// Turns the bytes a terminal sends into PC key codes.
//
// The decoder is fed bytes as they arrive (`Add`) and told how long the
// input has been quiet (`Timeout`); it knows no clock and no file, so every
// case is tested with bytes and numbers alone. Keys come out as the PC
// keyboard gives them: ordinary keys their code, extended keys 0 followed
// by the scan code.
//
// An Esc byte may start a key's escape sequence (CSI "Esc [" or SS3
// "Esc O") or be the Esc key itself. The decoder holds it until the rest of
// a sequence arrives or the input has been quiet for `EscDelayMs`; then it
// is the Esc key. Terminals send a whole sequence in one write, so a short
// delay keeps Esc snappy without splitting arrows.
//
// Mouse reports (xterm's SGR form "Esc [ < b ; x ; y M" or "m", and the
// older X10 form "Esc [ M" and three bytes) are no keys: they come out
// apart, as `MouseEvent`s, and never reach the key queue. A report that
// has begun ("Esc [ <" or "Esc [ M" are held) waits for its end up to
// `MouseReportDelayMs`, since a slow link may split it where a key's
// sequence never is; one that stays unfinished is dropped, not typed.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace tarq::terminal {

struct MouseEvent {
  enum class Action { Press, Release, Motion };
  int Col = 0, Row = 0;  // the cell, from 1
  int Button = 0;        // 0 left, 1 middle, 2 right, 3 none (motion or X10 release)
  Action What = Action::Motion;
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

class KeyDecoder {
 public:
  static constexpr int EscDelayMs = 40;
  static constexpr int MouseReportDelayMs = 1000;

  // `utf8`: the terminal sends UTF-8; characters outside ASCII then come out
  // as their CP437 codes where the code page has them.
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  void Add(std::uint8_t byte);
  // The input has been quiet for `elapsedMs` since the last byte.
  void Timeout(int elapsedMs);

  // True while bytes are held back waiting for the rest of a sequence.
  bool Pending() const { return !held_.empty(); }
  // How long the input may stay quiet before the held bytes are given up:
  // EscDelayMs, or MouseReportDelayMs for a mouse report that has begun.
  int HoldMs() const;
  bool HasKey() const { return !keys_.empty(); }
  // The next key code; only when HasKey().
  int TakeKey();
  bool HasMouse() const { return !mice_.empty(); }
  // The next mouse report; only when HasMouse().
  MouseEvent TakeMouse();
  // True when a typed character was dropped since the last call because
  // CP437 has no code for it; the caller refuses it with a beep.
  bool TakeRefused() {
    bool r = refused_;
    refused_ = false;
    return r;
  }

 private:
  void Decode(bool quiet);
  bool DecodeEscape(bool quiet);
  bool DecodeUtf8(bool quiet);
  void Emit(int code) { keys_.push_back(code); }
  void EmitExtended(int scan) {
    keys_.push_back(0);
    keys_.push_back(scan);
  }
  void EmitCsi(const std::string& params, char final);
  void EmitSs3(char final);
  void EmitSgrMouse(const std::string& params, char final);
  bool MouseReportBegun() const;

  bool utf8_;
  std::string held_;
  bool skipping_ = false;  // dropping the tail of an overlong sequence
  bool refused_ = false;
  std::deque<int> keys_;
  std::deque<MouseEvent> mice_;
};

}  // namespace tarq::terminal
