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
  // Hands the printer bytes from the front of `bytes`, waiting at most
  // `waitMs` milliseconds for it to take any, and returns how many it
  // took: 0 when it took none in that time (a busy printer, or a pipe
  // with no reader yet), -1 on a fault, and Error() then says what failed
  // in one line of at most MaxPrinterFaultLength characters, so that the
  // screen shows it on one row. A port that never keeps its sender
  // waiting takes them all.
  [[nodiscard]] virtual long Send(std::span<const std::uint8_t> bytes, int waitMs) = 0;
  virtual std::string Error() const = 0;
  // True when the bytes go to a printer device, which is given a pause
  // between bands; a file or the virtual printer needs none.
  virtual bool IsDevice() const { return false; }
  // Gives up on the printout under way: the next byte opens the port anew.
  virtual void Drop() {}
};

inline constexpr const char* DefaultPrinterFile = "tarq.prn";

// A fault line leaves room on an 80-column row for "Printer error: ".
inline constexpr std::size_t MaxPrinterFaultLength = 64;

// "<what> <path>: <why>", the path shortened in the middle with "..." as
// far as the line needs to fit MaxPrinterFaultLength.
std::string PrinterFaultLine(const std::string& what, const std::string& path,
                             const std::string& why);

// The printer file, device or pipe named by TARQ_PRINTER. It is opened
// and written without blocking, so that a printer that takes nothing never
// holds the program: the sender decides how long to wait.
class FilePrinterPort : public PrinterPort {
 public:
  explicit FilePrinterPort(std::string path) : path_(std::move(path)) {}
  ~FilePrinterPort() override;
  FilePrinterPort(const FilePrinterPort&) = delete;
  FilePrinterPort& operator=(const FilePrinterPort&) = delete;
  long Send(std::span<const std::uint8_t> bytes, int waitMs) override;
  std::string Error() const override { return error_; }
  bool IsDevice() const override { return device_; }
  void Drop() override;

 private:
  bool Open(int waitMs, bool& waiting);
  long Fault(const std::string& what, int error);

  std::string path_;
  int fd_ = -1;
  bool device_ = false;
  std::string error_;
};

// The port that TARQ_PRINTER selects. A name that is only ".png" (no page
// name before the suffix) gives a port whose every printout is a fault
// saying so, rather than a printer file of that name.
std::unique_ptr<PrinterPort> OpenPrinterPort(const Environment& env);

}  // namespace tarq
