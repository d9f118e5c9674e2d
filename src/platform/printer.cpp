#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/virtual_printer.h"

namespace tarq {

FilePrinterPort::~FilePrinterPort() { Drop(); }

void FilePrinterPort::Drop() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  device_ = false;
}

std::string PrinterFaultLine(const std::string& what, const std::string& path,
                             const std::string& why) {
  constexpr std::string_view kGap = "...";
  constexpr std::size_t kShortest = 12;  // what is left of a path at least
  const std::size_t frame = what.size() + 1 + 2 + why.size();
  const std::size_t room =
      std::max(kShortest, MaxPrinterFaultLength > frame ? MaxPrinterFaultLength - frame : 0);
  std::string shown = path;
  if (path.size() > room) {
    // The end of the path, the file's own name, gets the larger half.
    const std::size_t head = (room - kGap.size()) / 2;
    const std::size_t tail = room - kGap.size() - head;
    shown = path.substr(0, head) + std::string(kGap) + path.substr(path.size() - tail);
  }
  return what + " " + shown + ": " + why;
}

long FilePrinterPort::Fault(const std::string& what, int error) {
  error_ = PrinterFaultLine(what, path_, std::strerror(error));
  // The next printout opens the port afresh.
  Drop();
  return -1;
}

// A pipe with no reader refuses a non-blocking open with ENXIO; it is
// tried again until the wait is over, since a reader may come.
bool FilePrinterPort::Open(int waitMs, bool& waiting) {
  waiting = false;
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd_ >= 0) {
    struct stat st;
    device_ = ::fstat(fd_, &st) == 0 && S_ISCHR(st.st_mode);
    return true;
  }
  if (errno == ENXIO) {
    waiting = true;
    ::poll(nullptr, 0, waitMs);
    return false;
  }
  Fault("cannot open", errno);
  return false;
}

long FilePrinterPort::Send(std::span<const std::uint8_t> bytes, int waitMs) {
  error_.clear();
  if (bytes.empty()) return 0;
  if (fd_ < 0) {
    bool waiting = false;
    if (!Open(waitMs, waiting)) return waiting ? 0 : -1;
  }
  for (;;) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) return static_cast<long>(n);
    if (n == 0) return Fault("cannot write", EIO);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Fault("cannot write", errno);
    // The printer's buffer or the pipe is full: wait for room.
    pollfd ready{fd_, POLLOUT, 0};
    int r = ::poll(&ready, 1, waitMs);
    if (r < 0 && errno != EINTR) return Fault("cannot write", errno);
    if (r <= 0) return 0;
    waitMs = 0;  // room now; write once more without waiting again
  }
}

namespace {

// A port for a TARQ_PRINTER that names nothing usable: each printout is a
// fault that says why.
class UnusablePrinterPort : public PrinterPort {
 public:
  explicit UnusablePrinterPort(std::string why) : why_(std::move(why)) {}
  long Send(std::span<const std::uint8_t>, int) override { return -1; }
  std::string Error() const override { return why_; }

 private:
  std::string why_;
};

bool EndsWithPng(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

}  // namespace

std::unique_ptr<PrinterPort> OpenPrinterPort(const Environment& env) {
  std::string path = env.Get("TARQ_PRINTER").value_or("");
  if (path.empty()) path = DefaultPrinterFile;
  if (!EndsWithPng(path)) return std::make_unique<FilePrinterPort>(path);
  if (path.size() == 4 || path[path.size() - 5] == '/')
    return std::make_unique<UnusablePrinterPort>(
        PrinterFaultLine("TARQ_PRINTER", path, "no page name before .png"));
  return std::make_unique<VirtualPrinter>(path);
}

}  // namespace tarq
