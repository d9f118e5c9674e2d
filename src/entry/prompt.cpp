#include "entry/prompt.h"

#include "platform/line_input.h"

namespace tarq {

std::string ReadField(Console& console, Keyboard& keyboard, FieldPos& pos, std::size_t maxLength) {
  console.GotoXY(pos.Col, pos.Row);
  std::string line = ReadLine(console, keyboard, maxLength);
  // The echo wraps at the right edge and Enter ends the line; where the
  // cursor ends up above that, the screen has scrolled by the difference.
  const int expectedRow = pos.Row + (pos.Col - 1 + static_cast<int>(line.size())) / ScreenCols + 1;
  const int scrolled = expectedRow - console.WhereY();
  if (scrolled > 0) pos.Row -= scrolled;
  return line;
}

void WriteDimDefault(Console& console, std::string_view shown, std::string_view closing) {
  console.LowVideo();
  console.Write("(");
  console.Write(shown);
  console.Write(closing);
}

std::optional<std::string> DimDefaultPrompt(Console& console, Keyboard& keyboard,
                                            std::string_view question, std::string_view shown,
                                            std::string_view closing, PromptField field) {
  console.HighVideo();
  console.Write(question);
  WriteDimDefault(console, shown, closing);
  FieldPos pos{field.InputColumn > 0 ? field.InputColumn : console.WhereX(), console.WhereY()};
  console.HighVideo();
  std::string line = ReadField(console, keyboard, pos, field.Length);
  if (!line.empty()) return line;
  console.GotoXY(pos.Col, pos.Row);
  console.Write(shown);
  console.WriteLn();
  return std::nullopt;
}

}  // namespace tarq
