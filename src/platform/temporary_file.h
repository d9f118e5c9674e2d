// The temporary file a replace is writing, kept where a signal handler can
// find it.
//
// A replace writes its new text into a temporary file beside the target
// and renames it over the old one at the end. A signal that ends the
// program in between would leave the temporary file behind; the handler
// removes it instead. The name lives in a fixed buffer that the handler
// only reads, so nothing on the handler's side allocates or locks.
#pragma once

#include <signal.h>

#include <string>

namespace tarq {

// Holds off every signal that can be held while it lives: for the steps
// that no signal may come between (the file made and marked; renamed and
// unmarked). A signal that arrives meanwhile is handled afterwards.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t before_;
};

// Marks `path` as the temporary file being written. A path too long for
// the buffer (beyond PATH_MAX) stays unmarked.
void MarkTemporaryFile(const std::string& path);
void UnmarkTemporaryFile();

// For a signal handler: removes the marked file, if any, and forgets it.
// Async-signal-safe.
void RemoveMarkedTemporaryFile();

}  // namespace tarq
