/*
 * Gives tests a private X server and works on its windows from outside, with command-line tools.
 * The constructor forks Xvfb and keeps the display it reports in name_, which stays unset by the
 * constructor if no number arrives. Start and Run hand that name to other programs as DISPLAY. A
 * test starts a client, looks for its window with FindWindow, and passes the id to Capture or
 * RequestClose. The destructor ends the clients first and the server last.
 */
#include "support/virtual_x.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace tarq::test {

namespace {

// The step through uint8_t prevents sign extension: a char of 0x80 may be negative and would
// otherwise set all the higher bits. The caller makes sure that four bytes are there.
std::uint32_t BigEndian32(const std::string& data, std::size_t at) {
  return (std::uint32_t(std::uint8_t(data[at])) << 24) |
         (std::uint32_t(std::uint8_t(data[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(data[at + 2])) << 8) |
         std::uint32_t(std::uint8_t(data[at + 3]));
}

// The channel of `pixel` under `mask`, scaled to 8 bits.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  // Without this the search for the lowest set bit would never find one.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  std::uint32_t max = mask >> shift;
  // With mask 0xFF00 the shift is 8 and max is 255, so the value stays as it is. A five-bit mask
  // has max 31, and 31 * 255 / 31 fills the range to 255.
  return ((pixel & mask) >> shift) * 255 / max;
}

// An X window dump in Z format, 24 or 32 bits a pixel.
std::optional<Screenshot> ParseXwd(const std::string& data) {
  // The last field read below is number 19, bytes 76 to 79, so 100 bytes cover them all.
  if (data.size() < 100) return std::nullopt;
  auto field = [&](int i) { return BigEndian32(data, static_cast<std::size_t>(i) * 4); };
  std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5);
  std::uint32_t byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
  std::uint32_t red = field(14), green = field(15), blue = field(16), colours = field(19);
  if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) return std::nullopt;
  // The pixels follow the header and a colour table of 12 bytes an entry.
  std::size_t at = headerSize + static_cast<std::size_t>(colours) * 12;
  if (data.size() < at + static_cast<std::size_t>(bytesPerLine) * height) return std::nullopt;
  Screenshot shot;
  shot.Width = static_cast<int>(width);
  shot.Height = static_cast<int>(height);
  shot.Rgb.resize(static_cast<std::size_t>(width) * height);
  std::size_t bytes = bitsPerPixel / 8;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      // Rows are bytesPerLine apart, which may be more than width * bytes when they are padded.
      std::size_t p = at + static_cast<std::size_t>(y) * bytesPerLine + x * bytes;
      std::uint32_t pixel = 0;
      for (std::size_t b = 0; b < bytes; ++b) {
        std::uint32_t byte = std::uint8_t(data[p + b]);
        // Order 0 puts the least significant byte first: 11 22 33 44 becomes 0x44332211, and in
        // the other order 0x11223344.
        pixel |= byteOrder == 0 ? byte << (8 * b) : byte << (8 * (bytes - 1 - b));
      }
      shot.Rgb[static_cast<std::size_t>(y) * width + x] =
          (Channel(pixel, red) << 16) | (Channel(pixel, green) << 8) | Channel(pixel, blue);
    }
  return shot;
}

// Sends WM_DELETE_WINDOW through Xlib, from Python's ctypes, so that the
// tests need no X development files.
constexpr const char* kCloseScript = R"(
import ctypes, sys
x = ctypes.cdll.LoadLibrary('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
class Msg(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5), ('pad', ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
if not d: sys.exit(1)
m = Msg()
m.type = 33
m.window = int(sys.argv[1])
m.message_type = x.XInternAtom(d, b'WM_PROTOCOLS', 0)
m.format = 32
m.data[0] = x.XInternAtom(d, b'WM_DELETE_WINDOW', 0)
x.XSendEvent(d, m.window, 0, 0, ctypes.byref(m))
x.XFlush(d)
)";

}  // namespace

VirtualX::VirtualX(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return;
  std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::string fd = std::to_string(fds[1]);
  pid_ = fork();
  if (pid_ == 0) {
    // The child keeps only the writing end, which stays open across exec so that Xvfb can write
    // its display number to it.
    close(fds[0]);
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // In a process group of its own the server is not hit by a Ctrl-C typed at the tests'
    // terminal.
    setpgid(0, 0);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", geometry.c_str(), "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    // Reached only if exec fails. _exit skips the exit handlers and buffered output that the child
    // inherited from the test program.
    _exit(127);
  }
  // With the parent's copy closed, the read below sees end of file as soon as Xvfb dies, instead
  // of waiting for the timeout.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return;
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The ten seconds apply to each byte, not to the whole number. "99" and a newline give the name
  // ":99".
  while (poll(&p, 1, 10000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (!number.empty()) name_ = ":" + number;
}

// True means that the fork succeeded: a program that can't be executed ends with status 127 in the
// child, unseen here.
bool VirtualX::Start(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // Set after the fork, so the test program's own DISPLAY is untouched.
    setenv("DISPLAY", name_.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  clients_.push_back(pid);
  return true;
}

VirtualX::~VirtualX() {
  // Clients go while their server is still up, and waitpid leaves no zombies behind.
  for (pid_t client : clients_) {
    kill(client, SIGTERM);
    waitpid(client, nullptr, 0);
  }
  // After a failed fork pid_ is -1, and kill with -1 would signal every process it may reach.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<std::string> VirtualX::Run(const std::string& command) const {
  // The assignment holds for the first simple command only, so in a pipeline the X program has to
  // come first.
  std::string full = "DISPLAY=" + name_ + " " + command;
  FILE* pipe = popen(full.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  int status = pclose(pipe);
  if (status != 0) return std::nullopt;
  return out;
}

std::optional<std::string> VirtualX::FindWindow(const std::string& title) const {
  // xdotool reads the title as a regular expression; the anchors make it match the whole title,
  // not a part.
  std::optional<std::string> out = Run("xdotool search --name '^" + title + "$' 2>/dev/null");
  if (!out) return std::nullopt;
  // If several windows match, the first one listed is taken.
  std::string id = out->substr(0, out->find('\n'));
  if (id.empty()) return std::nullopt;
  return id;
}

std::optional<Screenshot> VirtualX::Capture(const std::string& windowId) const {
  std::string target = windowId == "root" ? "-root" : "-id " + windowId;
  std::string path = "/tmp/tarq-shot-" + std::to_string(getpid()) + ".xwd";
  if (!Run("xwd -silent " + target + " -out " + path + " 2>/dev/null")) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return ParseXwd(data);
}

bool VirtualX::RequestClose(const std::string& windowId) const {
  std::string path = "/tmp/tarq-close-" + std::to_string(getpid()) + ".py";
  {
    // The inner block closes the stream, so the script is completely written before Python opens
    // it.
    std::ofstream out(path);
    out << kCloseScript;
  }
  // The script exits with 1 when it can't open the display, which makes this false. True says that
  // the request was sent, not that the window has closed. The id must be decimal, as the script
  // parses it with int().
  bool ok = Run("python3 " + path + " " + windowId).has_value();
  std::remove(path.c_str());
  return ok;
}

}  // namespace tarq::test
