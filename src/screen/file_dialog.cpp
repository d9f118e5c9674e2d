/*
 * Small key prompts and name trimming for the file screens.
 */
#include "screen/file_dialog.h"

namespace tarq {

bool YesKey(Keyboard& keyboard) {
  int k = keyboard.ReadKey();
  if (k == key::Extended) keyboard.ReadKey();
  return k == 'Y' || k == 'y';
}

std::string WithoutTrailingBlanks(std::string name) {
  // For a name of blanks only, the search returns npos, and npos + 1 wraps to 0, so the whole name
  // is erased.
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

void FileMessage(Console& console, Keyboard& keyboard, const std::string& text) {
  console.WriteLn();
  console.WriteLn("                  " + text);
  console.Write("                  Press any key to continue");
  int k = keyboard.ReadKey();
  if (k == key::Extended) keyboard.ReadKey();
}

}  // namespace tarq
