/*
 * Turns mouse reports into readings shown in the terminal's title and, if free, a spare row. Start
 * must come first: without a mapping, Mouse and Say do nothing. Mouse maps the cell to a screen
 * point, and any text the reading returns goes out through Say.
 */
#include "platform/terminal/terminal_pointer.h"

#include "platform/terminal/renderer.h"

namespace tarq::terminal {

std::string TitleSequence(std::string_view text) {
  std::string out = "\x1b]2;";
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) out += c;  // no C0, DEL or C1 that could end it
  }
  out += '\a';
  return out;
}

void TerminalPointer::Start(const CellMapping& mapping) {
  // Only the address is kept, so the mapping must outlive the display until Stop.
  mapping_ = &mapping;
  spareRow_ = 0;
  SetPointerReporting(true);
  write_(PointerOn);
}

void TerminalPointer::Stop() {
  // A repeated Stop must not pop the title stack twice for one push.
  if (mapping_ == nullptr) return;
  mapping_ = nullptr;
  write_(PointerOff);
  SetPointerReporting(false);
  reading_.SetReadout(nullptr);
}

void TerminalPointer::Mouse(const MouseEvent& event) {
  if (mapping_ == nullptr || !reading_.Active()) return;
  double x = 0, y = 0, radius = 0;
  if (!mapping_->ScreenPoint(event.Col, event.Row, x, y, radius)) return;
  const bool click = event.What == MouseEvent::Action::Press && event.Button == 0;
  std::optional<std::string> text = reading_.Pointer(x, y, radius, click);
  if (text) Say(*text);
}

void TerminalPointer::Say(std::string_view text) {
  if (mapping_ == nullptr) return;
  std::string title = TitleSequence(text);
  std::string out = title;
  if (int row = mapping_->SpareRow(); row > 0) {
    // The cursor saved, the line written plain, the cursor back.
    out +=
        "\x1b"
        "7\x1b[" +
        std::to_string(row) + ";1H\x1b[0m\x1b[2K";
    // The frame is four bytes before and one after: "x=1" makes 8 bytes, so 3 are taken from
    // offset 4.
    out += title.substr(4, title.size() - 5);  // the text without the title's frame
    out +=
        "\x1b"
        "8";
  }
  write_(out);
}

}  // namespace tarq::terminal
