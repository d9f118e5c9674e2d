#include "platform/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/virtual_printer.h"

namespace tarq {

FilePrinterPort::~FilePrinterPort() {
  if (fd_ >= 0) ::close(fd_);
}

bool FilePrinterPort::Send(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      error_ = "cannot open " + path_ + ": " + std::strerror(errno);
      return false;
    }
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = "cannot write " + path_ + ": " + std::strerror(n < 0 ? errno : EIO);
      // The next printout opens the port afresh.
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

namespace {

bool EndsWithPng(const std::string& path) {
  if (path.size() <= 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

}  // namespace

std::unique_ptr<PrinterPort> OpenPrinterPort(const Environment& env) {
  std::string path = env.Get("TARQ_PRINTER").value_or("");
  if (path.empty()) path = DefaultPrinterFile;
  if (EndsWithPng(path)) return std::make_unique<VirtualPrinter>(path);
  return std::make_unique<FilePrinterPort>(path);
}

}  // namespace tarq
