#include "platform/terminal/plot_display.h"

#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace tarq::terminal {

namespace {

// The terminal's size in cells, the default where it claims more than any
// terminal has.
void MeasureCells(const TerminalSession& session, int& cols, int& rows) {
  session.Size(cols, rows);
  if (!SaneTerminalCells(cols) || !SaneTerminalCells(rows)) {
    // One bad value replaces both, so the pair never mixes a measured size with a default.
    cols = 80;
    rows = 25;
  }
}

void SleepMs(int milliseconds) {
  // 1500 ms becomes 1 s and 500000000 ns; the nanosecond part must stay below one billion.
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  // When a signal interrupts the sleep, nanosleep stores the time still to go in `left`, so the
  // loop sleeps only the rest.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

bool OverText::Open(const Framebuffer& screen) {
  inner_ = &owner_.Chosen();
  // A failed open returns before the text screen gives way to graphics.
  if (!inner_->Open(screen)) return false;
  shown_ = &screen;
  // The callback reads shown_ when it runs, so it draws the picture last passed to Show. Only a
  // pointer is kept: the framebuffer must live until Close.
  owner_.text_.ShowGraphics([this] {
    if (shown_ != nullptr) inner_->Show(*shown_);
  });
  // Asked after the open, because only then is it known whether the braille view stands in for the
  // window.
  if (const CellMapping* cells = owner_.ShowingCells()) {
    owner_.pointer_.Start(*cells);
    if (!owner_.note_.empty()) owner_.pointer_.Say(owner_.note_);
    owner_.note_.clear();
  }
  return true;
}

void OverText::Show(const Framebuffer& screen) {
  shown_ = &screen;
  if (inner_ != nullptr) inner_->Show(screen);
}

void OverText::SetPointerReadout(const PointerReadout* readout) {
  owner_.pointer_.SetReadout(readout);
  if (inner_ != nullptr) inner_->SetPointerReadout(readout);
}

void OverText::Close() {
  owner_.pointer_.Stop();
  if (inner_ != nullptr) inner_->Close();
  shown_ = nullptr;
  owner_.text_.ShowText();
}

PlotDisplays::PlotDisplays(TerminalSession& session, TerminalDisplay& text,
                           TerminalKeyboard& terminalKeys, const Environment& env, bool utf8)
    : session_(session),
      text_(text),
      terminalKeys_(terminalKeys),
      setting_(ReadDisplaySetting(env)),
      braille_([&session](std::string_view bytes) { session.Write(bytes); },
               [&session] {
                 TerminalSize size;
                 MeasureCells(session, size.Cols, size.Rows);
                 return size;
               },
               utf8, [&text] { text.Redraw(); }, ColoursFor(env)),
      shared_(terminalKeys, windowKeys_, SleepMs),
      pointer_([&session](std::string_view bytes) { session.Write(bytes); }) {
  terminalKeys_.OnMouse([this](const MouseEvent& event) { pointer_.Mouse(event); });
}

GraphicsDisplay& PlotDisplays::Chosen() {
  if (!chosen_) Choose();
  return *display_;
}

void PlotDisplays::Choose() {
  // Set first, so the terminal is queried at most once; where no case below sets display_, it
  // stays on the braille view.
  chosen_ = true;
  TerminalReplies replies;
  if (NeedsTerminalQuery(setting_)) {
    replies = Ask();
    // Keys typed while the terminal answered still count.
    terminalKeys_.Feed(replies.Leftover());
  }
  cellWidth_ = replies.CellWidth();
  cellHeight_ = replies.CellHeight();
  sixelMaxWidth_ = replies.SixelMaxWidth();
  sixelMaxHeight_ = replies.SixelMaxHeight();
  kind_ = ChooseDisplay(setting_, replies, WindowDisplay::BuiltIn());
  switch (kind_) {
    case DisplayKind::Sixel:
    case DisplayKind::Kitty:
      image_ = std::make_unique<TerminalImageDisplay>(
          kind_ == DisplayKind::Sixel ? ImageProtocol::Sixel : ImageProtocol::Kitty,
          [this](std::string_view bytes) { session_.Write(bytes); }, [this] { return Geometry(); },
          [this] { text_.Redraw(); });
      display_ = image_.get();
      break;
    case DisplayKind::Window: {
      std::string whyNot;
      window_ = WindowDisplay::Create(&whyNot);
      if (!window_) {
        // No SDL2 here: the terminal shows the plot (the window is chosen
        // only where the terminal shows no images), and says why.
        kind_ = DisplayKind::Braille;
        note_ = "TARQ: no plot window (" + whyNot + "); the plot is shown in the terminal";
        break;
      }
      windowOrBraille_ = std::make_unique<FallbackDisplay>(*window_, braille_);
      display_ = windowOrBraille_.get();
      break;
    }
    case DisplayKind::Braille:
      break;
  }
}

const CellMapping* PlotDisplays::ShowingCells() const {
  // Braille comes first because it can be open behind the window's fallback, where image_ is null.
  if (braille_.IsOpen()) return &braille_;
  if (image_) return image_.get();
  return nullptr;
}

TerminalReplies PlotDisplays::Ask() {
  // The answers come as input; the keys typed meanwhile are handed to the
  // key decoder afterwards.
  TerminalReplies replies;
  using Clock = std::chrono::steady_clock;
  // The deadline is fixed once, so a trickle of input or wakes cannot stretch the wait.
  auto deadline = Clock::now() + std::chrono::milliseconds(DisplayQueryTimeoutMs);
  try {
    session_.Write(DisplayQuery);
    while (!replies.Complete()) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      // The cast drops fractions: 0.4 ms left counts as 0 and ends the wait.
      if (left <= 0) break;
      switch (session_.Wait(static_cast<int>(left))) {
        case TerminalSession::Event::Input: {
          char buf[256];
          std::size_t n = session_.Read(reinterpret_cast<std::uint8_t*>(buf), sizeof buf);
          replies.Add(std::string_view(buf, n));
          break;
        }
        case TerminalSession::Event::Wake:
          if (session_.DrainWake()) session_.ReenterRawMode();
          text_.Resized();
          break;
        case TerminalSession::Event::Timeout:
          // The loop checks the deadline again and ends there once it has passed.
          break;
      }
    }
  } catch (const TerminalGone&) {
    // The key wait finds the terminal gone and ends the program.
  }
  // Reached whether the answers are complete, late or cut off by a lost terminal, so Choose works
  // with whatever came.
  replies.Finish();
  return replies;
}

TerminalGeometry PlotDisplays::Geometry() const {
  TerminalGeometry geometry;
  MeasureCells(session_, geometry.Cols, geometry.Rows);
  geometry.CellWidth = cellWidth_;
  geometry.CellHeight = cellHeight_;
  geometry.SixelMaxWidth = sixelMaxWidth_;
  geometry.SixelMaxHeight = sixelMaxHeight_;
  if (geometry.CellWidth <= 0 || geometry.CellHeight <= 0) {
    // Many terminals also tell their size in pixels with the size in cells.
    winsize ws{};
    // A cell size out of the sane range is no answer.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && SaneTerminalCells(ws.ws_col) &&
        SaneTerminalCells(ws.ws_row) && SaneCellPixels(ws.ws_xpixel / ws.ws_col) &&
        SaneCellPixels(ws.ws_ypixel / ws.ws_row)) {
      // Whole pixels only: 1925 pixels over 240 columns give a width of 8.
      geometry.CellWidth = ws.ws_xpixel / ws.ws_col;
      geometry.CellHeight = ws.ws_ypixel / ws.ws_row;
    }
  }
  return geometry;
}

}  // namespace tarq::terminal
