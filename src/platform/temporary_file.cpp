#include "platform/temporary_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarq {

namespace {

// One slot a marked file; `used` is set only once the name is complete
// and cleared before the name is touched again.
struct Slot {
  char path[PATH_MAX];
  volatile sig_atomic_t used;
};
Slot slots[MaxMarkedFiles];

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

HeldSignals::HeldSignals() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before_);
}

HeldSignals::~HeldSignals() {
  int saved = errno;
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  errno = saved;
}

int MakeMarkedTemporaryFile(const std::string& target, std::string& temp) {
  temp = DirectoryOf(target) + "/.tarq-XXXXXX";
  HeldSignals held;
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  if (!MarkTemporaryFile(temp)) {
    unlink(temp.c_str());
    close(fd);
    errno = temp.size() >= PATH_MAX ? ENAMETOOLONG : EMFILE;
    return -1;
  }
  return fd;
}

bool MarkTemporaryFile(const std::string& path) {
  if (path.size() >= PATH_MAX) return false;
  for (Slot& s : slots) {
    if (s.used) continue;
    std::memcpy(s.path, path.c_str(), path.size() + 1);
    s.used = 1;
    return true;
  }
  return false;
}

void UnmarkTemporaryFile(const std::string& path) {
  for (Slot& s : slots)
    if (s.used && path == s.path) s.used = 0;
}

mode_t CreationMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void RemoveMarkedTemporaryFiles() {
  int saved = errno;
  for (Slot& s : slots) {
    if (!s.used) continue;
    s.used = 0;
    unlink(s.path);
  }
  errno = saved;
}

}  // namespace tarq
