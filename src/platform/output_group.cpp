/*
 * Takes a group of outputs through three passes over one shared list of Staged entries: Stage
 * prepares each, then the temporary files are renamed, then the in-place targets are written. The
 * in-place writes come last because bytes sent to a device cannot be taken back. A non-empty Temp
 * marks a file still to be deleted, which is what the cleanup goes by.
 */
#include "platform/output_group.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace tarq {

namespace {

FileResult Errno(int e) { return FileResult::Failure(std::strerror(e)); }

// The file a name stands for: the target of a symbolic link, or the name.
std::string RealTarget(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;  // a dangling link: the rename puts a file in its place
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

FileResult WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Errno(errno);
    }
    // One write may take fewer bytes than it was given, so the loop carries on from there.
    done += static_cast<std::size_t>(n);
  }
  return {};
}

struct Staged {
  std::string Target, Temp;
  const std::string* Data = nullptr;
  bool InPlace = false;
};

FileResult Stage(const PendingOutput& out, Staged& staged) {
  staged.Target = RealTarget(out.Path);
  staged.Data = &out.Data;
  struct stat st;
  mode_t mode = 0666 & ~0022;
  bool exists = stat(staged.Target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return FileResult::Failure("is a directory");
  if (exists && !S_ISREG(st.st_mode)) {
    staged.InPlace = true;
    return {};
  }
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    // The mask can only be read by setting it, so it is put back at once; a mask of 0022 gives new
    // files 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  // Beside the target because rename cannot cross file systems.
  std::string name = DirectoryOf(staged.Target) + "/.tarq-XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) return Errno(errno);
  // Noted before writing, so that the cleanup finds the file even when the write fails.
  staged.Temp = name;
  FileResult r = WriteAll(fd, out.Data);
  // mkstemp creates the file with mode 0600, whatever the target had.
  if (r && fchmod(fd, mode) != 0) r = Errno(errno);
  if (close(fd) != 0 && r) r = Errno(errno);
  return r;
}

}  // namespace

FileResult WriteOutputGroup(const std::vector<PendingOutput>& outputs, std::string& failed) {
  std::vector<Staged> staged(outputs.size());
  auto removeTemps = [&] {
    for (const Staged& s : staged)
      if (!s.Temp.empty()) unlink(s.Temp.c_str());
  };
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (FileResult r = Stage(outputs[i], staged[i]); !r) {
      failed = outputs[i].Path;
      removeTemps();
      return r;
    }
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    if (staged[i].InPlace) continue;
    if (rename(staged[i].Temp.c_str(), staged[i].Target.c_str()) != 0) {
      // Saved because the unlink calls may change errno.
      const int e = errno;
      failed = outputs[i].Path;
      removeTemps();
      return Errno(e);
    }
    staged[i].Temp.clear();
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    if (!staged[i].InPlace) continue;
    // Without O_NONBLOCK, opening a FIFO that has no reader would wait; with it the open fails at
    // once.
    const int fd = open(staged[i].Target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    FileResult r = fd < 0 ? Errno(errno) : WriteAll(fd, *staged[i].Data);
    if (fd >= 0) close(fd);
    if (!r) {
      failed = outputs[i].Path;
      return r;
    }
  }
  return {};
}

}  // namespace tarq
