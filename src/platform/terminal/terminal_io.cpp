#include "platform/terminal/terminal_io.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "platform/exit.h"

namespace tarq::terminal {

TerminalDisplay::TerminalDisplay(const Console& console, TerminalSession& session, bool utf8,
                                 Colours colours)
    : console_(console), session_(session), renderer_(utf8, colours) {
  session_.Size(cols_, rows_);
}

void TerminalDisplay::Flush() {
  std::string out;
  out.swap(bells_);
  if (graphics_) {
    // The plot is on the screen: the text model waits until it closes.
  } else if (TooSmall()) {
    if (!noticeShown_) {
      out += SizeNotice(cols_, rows_);
      noticeShown_ = true;
      renderer_.Invalidate();
    }
  } else {
    noticeShown_ = false;
    out += renderer_.Render(console_, rows_);
    session_.SetLastUsedRow(renderer_.LastUsedRow());
  }
  if (!out.empty()) session_.Write(out);
}

void TerminalDisplay::Resized() {
  session_.Size(cols_, rows_);
  noticeShown_ = false;
  renderer_.Invalidate();
  if (graphics_) graphics_();
}

void TerminalDisplay::Leave() {
  graphics_ = nullptr;  // the last text screen is what stays readable
  try {
    Flush();
  } catch (const TerminalGone&) {
  }
  char buf[64];
  std::size_t n = FormatLeaveSequence(buf, TooSmall() ? 0 : renderer_.LastUsedRow());
  if (TooSmall()) session_.WriteQuietly("\x1b[H\x1b[2J");
  session_.WriteQuietly(std::string_view(buf, n));
}

bool TerminalKeyboard::KeyPressed() {
  if (!decoder_.HasKey()) Pump(0);
  return decoder_.HasKey();
}

int TerminalKeyboard::ReadKey() {
  while (!decoder_.HasKey()) Pump(-1);
  return TakeKey();
}

int TerminalKeyboard::TakeKey() {
  int k = decoder_.TakeKey();
  // Byte 3 only arrives when the terminal sends no SIGINT for Ctrl-C; it
  // ends the program the same way, through the signal's handler.
  if (k == 3) raise(SIGINT);
  return k;
}

void TerminalKeyboard::Pump(int timeoutMs) {
  try {
    display_.Flush();
    int wait = timeoutMs;
    if (decoder_.Pending()) {
      auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastByte_);
      int left = std::max(0, decoder_.HoldMs() - static_cast<int>(quiet.count()));
      wait = timeoutMs < 0 ? left : std::min(left, timeoutMs);
    }
    switch (session_.Wait(wait)) {
      case TerminalSession::Event::Wake:
        if (session_.DrainWake()) {
          session_.ReenterRawMode();
          display_.Redraw();
        }
        display_.Resized();
        break;
      case TerminalSession::Event::Input: {
        std::uint8_t buf[256];
        std::size_t n = session_.Read(buf, sizeof buf);
        for (std::size_t i = 0; i < n; ++i) decoder_.Add(buf[i]);
        if (n > 0) lastByte_ = Clock::now();
        break;
      }
      case TerminalSession::Event::Timeout:
        break;
    }
    if (decoder_.Pending()) {
      auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastByte_);
      decoder_.Timeout(static_cast<int>(quiet.count()));
    }
    while (decoder_.HasMouse()) {
      MouseEvent event = decoder_.TakeMouse();
      if (onMouse_) onMouse_(event);
    }
    if (display_.TakesKeys()) {
      // A character the program's character set cannot hold is refused
      // with a beep, as a character past a prompt's limit is.
      if (decoder_.TakeRefused()) display_.Bell();
    } else {
      DropKeysBehindTheNotice();
    }
  } catch (const TerminalGone&) {
    EndProgram(InputGoneExitCode);
  }
}

// Keys typed while the size notice hides the screen go nowhere, except
// Esc, which quits as the notice says.
void TerminalKeyboard::DropKeysBehindTheNotice() {
  decoder_.TakeRefused();
  while (decoder_.HasKey()) {
    int k = decoder_.TakeKey();
    if (k == key::Extended) {
      if (decoder_.HasKey()) decoder_.TakeKey();
    } else if (k == key::Esc) {
      EndProgram(QuitFromNoticeExitCode);
    } else if (k == 3) {
      raise(SIGINT);
    }
  }
}

void TerminalClock::Delay(int milliseconds) {
  try {
    display_.Flush();
  } catch (const TerminalGone&) {
    EndProgram(InputGoneExitCode);
  }
  if (milliseconds <= 0) return;
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace tarq::terminal
