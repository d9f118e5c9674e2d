// The temporary files being written, kept where a signal handler can find
// them.
//
// A replace writes its new text into a temporary file beside the target
// and renames it over the old one at the end; a group of outputs keeps
// several such files until all of them are renamed. A signal that ends
// the program in between would leave them behind; the handler removes
// them instead. The names live in fixed buffers that the handler only
// reads, so nothing on the handler's side allocates or locks.
#pragma once

#include <signal.h>
#include <sys/types.h>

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

// How many temporary files can be marked at once.
inline constexpr int MaxMarkedFiles = 16;

// Makes a new temporary file ".tarq-XXXXXX" in the directory of `target`
// and marks it, with signals held in between, so that a handler finds it
// from its first moment. The open descriptor (close-on-exec), or -1 with
// errno set; `temp` is its name. A file whose name cannot be marked (no
// slot free, a name beyond PATH_MAX) is removed again and refused.
int MakeMarkedTemporaryFile(const std::string& target, std::string& temp);

// Marks `path` as a temporary file being written; false when it cannot be
// (no slot free, a name beyond PATH_MAX).
bool MarkTemporaryFile(const std::string& path);
// Forgets the mark of `path`; the file itself stays.
void UnmarkTemporaryFile(const std::string& path);

// The permission bits of a new file under the process's umask (0666
// without the mask's bits), for a temporary file that stands for one.
mode_t CreationMode();

// For a signal handler: removes every marked file and forgets them.
// Async-signal-safe.
void RemoveMarkedTemporaryFiles();

}  // namespace tarq
