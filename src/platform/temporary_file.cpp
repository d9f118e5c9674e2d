/*
 * Keeps one path in static storage, with `marked` telling whether it counts; marking another file
 * forgets the first.
 */
#include "platform/temporary_file.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarq {

namespace {

char markedPath[PATH_MAX];
volatile sig_atomic_t marked = 0;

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

void MarkTemporaryFile(const std::string& path) {
  // Cleared first, so a handler that runs during the copy returns without unlinking a half-written
  // path.
  marked = 0;
  if (path.size() >= sizeof markedPath) return;
  std::memcpy(markedPath, path.c_str(), path.size() + 1);
  marked = 1;
}

void UnmarkTemporaryFile() { marked = 0; }

void RemoveMarkedTemporaryFile() {
  if (!marked) return;
  marked = 0;
  // The interrupted code may still have to read errno.
  int saved = errno;
  unlink(markedPath);
  errno = saved;
}

}  // namespace tarq
