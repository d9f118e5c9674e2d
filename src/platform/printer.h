// The printer port: where the hardcopy's byte stream goes.
//
// On the PC this was LPT1. Here TARQ_PRINTER names a file or a device (a
// USB printer's device node, say); unset, the stream goes to "tarq.prn" in
// the current directory. A name ending in ".png" selects the virtual
// Epson printer, which turns the stream into page images. The port opens
// on the first byte, so a run that never prints creates nothing, and it
// appends, as a printer's paper goes on from one printout to the next.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/environment.h"

namespace tarq {

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Sends the bytes in order; false when they could not all be sent, and
  // Error() then says what failed in one line.
  [[nodiscard]] virtual bool Send(std::span<const std::uint8_t> bytes) = 0;
  virtual std::string Error() const = 0;
};

inline constexpr const char* DefaultPrinterFile = "tarq.prn";

// The printer file or device named by TARQ_PRINTER.
class FilePrinterPort : public PrinterPort {
 public:
  explicit FilePrinterPort(std::string path) : path_(std::move(path)) {}
  ~FilePrinterPort() override;
  FilePrinterPort(const FilePrinterPort&) = delete;
  FilePrinterPort& operator=(const FilePrinterPort&) = delete;
  bool Send(std::span<const std::uint8_t> bytes) override;
  std::string Error() const override { return error_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::string error_;
};

// The port that TARQ_PRINTER selects.
std::unique_ptr<PrinterPort> OpenPrinterPort(const Environment& env);

}  // namespace tarq
