// The PC keyboard: one key code at a time.
//
// Ordinary keys give their ASCII code (Enter 13, Esc 27, Backspace 8,
// Tab 9, Ctrl-letters 1..26). Extended keys give 0 first and then their
// scan code on the next read: Up 72, Down 80, Left 75, Right 77, Home 71,
// End 79, PgUp 73, PgDn 81, Ins 82, Del 83, F1..F10 59..68.
#pragma once

namespace tarq {

namespace key {
inline constexpr int Extended = 0;
inline constexpr int Bell = 7;
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Esc = 27;
inline constexpr int Del127 = 127;
inline constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77;
inline constexpr int End = 79, Down = 80, PgDn = 81, Ins = 82, Del = 83;
inline constexpr int F1 = 59, F10 = 68;
}  // namespace key

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // True when a key code is waiting; never blocks.
  virtual bool KeyPressed() = 0;
  // Waits (in the kernel, never spinning) for the next key code, 0..255.
  virtual int ReadKey() = 0;
};

}  // namespace tarq
