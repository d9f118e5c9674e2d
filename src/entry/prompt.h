// The dim-default prompt that every entry screen asks its values with.
//
// A prompt shows its question in bright and the current value in dim,
// between "(" and a closing text, then reads the answer in bright. Enter
// alone keeps the value: it is written again, in bright, where the input
// began. Anything typed is handed back for the caller to convert, so the
// same piece serves integers, reals and the field lengths of each screen.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace tarq {

// A cell position on the console, column and row counted from 1.
struct FieldPos {
  int Col = 1;
  int Row = 1;
};

// Reads a line of at most `maxLength` characters at `pos`, in the current
// attribute. When the line end scrolled the screen, `pos.Row` moves up with
// it, so that it still names the row the input was typed on.
std::string ReadField(Console& console, Keyboard& keyboard, FieldPos& pos, std::size_t maxLength);

// Writes "(", `shown` and `closing` in dim.
void WriteDimDefault(Console& console, std::string_view shown, std::string_view closing);

struct PromptField {
  int InputColumn = 0;  // 0: the input follows the closing text
  std::size_t Length = 12;
};

// The whole prompt: `question` in bright, the dim default, the input in
// bright at the field's column. Returns the typed text, or nothing when
// Enter alone kept the default (written again in bright, line ended).
std::optional<std::string> DimDefaultPrompt(Console& console, Keyboard& keyboard,
                                            std::string_view question, std::string_view shown,
                                            std::string_view closing, PromptField field);

}  // namespace tarq
