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

// Collects the printed bytes, as a printer device unless told otherwise;
// can be told to fail after some bytes, or to take no more after some
// (a printer that stalls).
class MemoryPrinter : public PrinterPort {
 public:
  long Send(std::span<const std::uint8_t> data, int) override {
    long taken = 0;
    for (std::uint8_t b : data) {
      const long size = static_cast<long>(bytes.size());
      if (failAfter >= 0 && size >= failAfter) return -1;
      if (stallAfter >= 0 && size >= stallAfter) break;
      bytes.push_back(b);
      ++taken;
    }
    return taken;
  }
  std::string Error() const override { return "printer off line"; }
  bool IsDevice() const override { return device; }
  void Drop() override { ++drops; }

  long failAfter = -1;
  long stallAfter = -1;
  bool device = true;
  int drops = 0;
  std::vector<std::uint8_t> bytes;
};

}  // namespace tarq::test
