/*
 * Gathers a line key by key until Enter, echoing each change at once so that text and screen
 * agree.
 */
#include "platform/line_input.h"

namespace tarq {

std::string ReadLine(Console& console, Keyboard& keyboard, std::size_t maxLength) {
  std::string line;
  for (;;) {
    int k = keyboard.ReadKey();
    if (k == key::Extended) {
      keyboard.ReadKey();  // the scan code of an extended key: ignored
      continue;
    }
    if (k == key::Enter) {
      console.WriteLn();
      return line;
    }
    if (k == key::Backspace || k == key::Del127) {
      if (!line.empty()) {
        line.pop_back();
        console.Write("\b \b");
      }
      continue;
    }
    // Enter and Backspace are below 32 as well, so both have to be handled before this test.
    if (k < 32) continue;
    if (line.size() >= maxLength) {
      console.Write("\a");
      continue;
    }
    line.push_back(static_cast<char>(k));
    console.Write(std::string(1, static_cast<char>(k)));
  }
}

}  // namespace tarq
