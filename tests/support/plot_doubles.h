// Doubles for the graphics display and the printer port.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics_display.h"
#include "platform/printer.h"

namespace tarq::test {

// Keeps a copy of every picture shown and counts opens and closes.
class RecordingDisplay : public GraphicsDisplay {
 public:
  bool Open(const Framebuffer&) override {
    ++opens;
    isOpen = true;
    return canShowGraphics;
  }
  void Show(const Framebuffer& screen) override { shown.push_back(screen); }
  void Close() override {
    ++closes;
    isOpen = false;
  }
  const Framebuffer& Last() const { return shown.back(); }

  bool canShowGraphics = true;
  bool isOpen = false;
  int opens = 0, closes = 0;
  std::vector<Framebuffer> shown;
};

// Collects the printed bytes; can be told to fail after some bytes.
class MemoryPrinter : public PrinterPort {
 public:
  bool Send(std::span<const std::uint8_t> data) override {
    for (std::uint8_t b : data) {
      if (failAfter >= 0 && static_cast<long>(bytes.size()) >= failAfter) return false;
      bytes.push_back(b);
    }
    return true;
  }
  std::string Error() const override { return "printer off line"; }

  long failAfter = -1;
  std::vector<std::uint8_t> bytes;
};

}  // namespace tarq::test
