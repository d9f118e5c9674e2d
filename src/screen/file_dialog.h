// The small exchanges every file screen has with the user: the overwrite
// question and the message that a file could not be used.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace tarq {

// Waits for one key without echo: true for "Y" or "y". An extended key is
// taken whole, so its second code does not reach the next screen.
bool YesKey(Keyboard& keyboard);

// Takes the blanks off the end of a typed name: this file system keeps
// them, and a name that ends in a blank is never what the user meant.
std::string WithoutTrailingBlanks(std::string name);

// An empty line, then 18 blanks, the text, and a key wait.
void FileMessage(Console& console, Keyboard& keyboard, const std::string& text);

}  // namespace tarq
