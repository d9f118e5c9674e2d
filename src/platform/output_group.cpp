#include "platform/output_group.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/temporary_file.h"

namespace tarq {

namespace {

// The file a name stands for, links followed. Where the links lead to no
// name but the system still finds a file (the magic links of /proc, as
// /dev/stdout on a pipe is), or a link cannot be read, the name itself.
std::string RealTarget(const std::string& path) {
  std::string target;
  struct stat st;
  if (!FollowLinks(path, target)) return path;
  if (lstat(target.c_str(), &st) != 0 && stat(path.c_str(), &st) == 0) return path;
  return target;
}

// Writes all of `data` from `done` on, waiting while the descriptor takes
// nothing (a full pipe opened non-blocking); `done` says how far it got.
// The error number, or 0.
int WriteAll(int fd, const std::string& data, std::size_t& done) {
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, -1) < 0 && errno != EINTR) return errno;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n == 0 ? ENOSPC : errno;
    }
  }
  return 0;
}

// One output on its way: a temporary file to rename, or a descriptor to
// write in place.
struct Staged {
  std::string Target, Temp;
  int Fd = -1;
  bool OwnFd = false;
  std::size_t Written = 0;  // bytes gone out in place
};

class Group {
 public:
  explicit Group(const std::vector<PendingOutput>& outputs)
      : outputs_(outputs), staged_(outputs.size()) {}
  ~Group() {
    for (Staged& s : staged_) {
      if (s.OwnFd) close(s.Fd);
      if (s.Temp.empty()) continue;
      HeldSignals held;
      unlink(s.Temp.c_str());
      UnmarkTemporaryFile(s.Temp);
    }
  }
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

  OutputGroupResult Write() {
    for (std::size_t i = 0; i < outputs_.size(); ++i)
      if (int e = Open(i); e != 0) return Failure(i, Reason(e));
    for (std::size_t i = 0; i < outputs_.size(); ++i)
      if (int e = Stage(i); e != 0) return Failure(i, Reason(e));
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
      Staged& s = staged_[i];
      if (s.Fd < 0) continue;
      if (int e = WriteAll(s.Fd, outputs_[i].Data, s.Written); e != 0) return Failure(i, Reason(e));
      if (s.OwnFd) {
        s.OwnFd = false;
        if (close(s.Fd) != 0) return Failure(i, Reason(errno));
      }
    }
    return RenameAll();
  }

 private:
  static std::string Reason(int e) {
    if (e == ENXIO) return "a pipe nobody reads from";
    if (e == EBADF) return "not open";
    if (e == EISDIR) return "is a directory";
    return std::strerror(e);
  }

  // Opens a target that is written in place, or finds it is a regular
  // file (or none yet) to be replaced. The error number, or 0.
  int Open(std::size_t i) {
    const PendingOutput& out = outputs_[i];
    Staged& s = staged_[i];
    if (out.Descriptor >= 0) {
      const int flags = fcntl(out.Descriptor, F_GETFL);
      if (flags < 0) return errno;
      if ((flags & O_ACCMODE) == O_RDONLY) return EBADF;
      s.Fd = out.Descriptor;
      return 0;
    }
    s.Target = RealTarget(out.Path);
    struct stat st;
    if (stat(s.Target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (S_ISREG(st.st_mode)) return 0;
    // Non-blocking, so that a FIFO without a reader is refused at once
    // instead of hanging the open; the writes wait for room instead.
    s.Fd = open(s.Target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (s.Fd < 0) return errno;
    s.OwnFd = true;
    return 0;
  }

  // Writes a regular target's bytes to a marked temporary file beside it.
  int Stage(std::size_t i) {
    Staged& s = staged_[i];
    if (s.Fd >= 0) return 0;
    struct stat st;
    const mode_t mode = stat(s.Target.c_str(), &st) == 0 ? st.st_mode & 07777 : CreationMode();
    const int fd = MakeMarkedTemporaryFile(s.Target, s.Temp);
    if (fd < 0) {
      s.Temp.clear();
      return errno;
    }
    std::size_t done = 0;
    int e = WriteAll(fd, outputs_[i].Data, done);
    if (e == 0 && fchmod(fd, mode) != 0) e = errno;
    if (close(fd) != 0 && e == 0) e = errno;
    return e;
  }

  // Every temporary file renamed into place, no signal in between.
  OutputGroupResult RenameAll() {
    HeldSignals held;
    for (std::size_t i = 0; i < staged_.size(); ++i) {
      Staged& s = staged_[i];
      if (s.Temp.empty()) continue;
      if (rename(s.Temp.c_str(), s.Target.c_str()) != 0) return Failure(i, Reason(errno));
      UnmarkTemporaryFile(s.Temp);
      s.Temp.clear();
      renamed_.push_back(i);
    }
    return {};
  }

  // The failure of output `i`, with what went out before it.
  OutputGroupResult Failure(std::size_t i, const std::string& why) {
    std::string line = outputs_[i].Path + ": " + why;
    const Staged& failed = staged_[i];
    if (failed.Written > 0)
      line += " after " + std::to_string(failed.Written) + " of " +
              std::to_string(outputs_[i].Data.size()) + " bytes";
    std::vector<std::string> whole;
    for (std::size_t k = 0; k < staged_.size(); ++k)
      if (k != i && staged_[k].Fd >= 0 && staged_[k].Written == outputs_[k].Data.size() &&
          !outputs_[k].Data.empty())
        whole.push_back(outputs_[k].Path);
    for (std::size_t k : renamed_) whole.push_back(outputs_[k].Path);
    if (failed.Written == 0 && whole.empty()) return {false, line + "; nothing written"};
    if (!whole.empty()) {
      line += "; written in full: ";
      for (std::size_t k = 0; k < whole.size(); ++k) line += (k > 0 ? ", " : "") + whole[k];
    }
    return {false, line + "; nothing else written"};
  }

  const std::vector<PendingOutput>& outputs_;
  std::vector<Staged> staged_;
  std::vector<std::size_t> renamed_;
};

}  // namespace

namespace {

std::string IdentityOf(const struct stat& st) {
  struct stat null;
  if (S_ISCHR(st.st_mode) && stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev) return {};
  return "file " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

}  // namespace

std::string TargetIdentity(const std::string& path) {
  const std::string target = RealTarget(path);
  struct stat st;
  if (stat(target.c_str(), &st) == 0) return IdentityOf(st);
  const std::size_t slash = target.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  char resolved[PATH_MAX];
  if (realpath(dir.c_str(), resolved) == nullptr) return "name " + target;
  return "name " + std::string(resolved) + "/" + name;
}

std::string DescriptorIdentity(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? IdentityOf(st) : std::string();
}

OutputGroupResult WriteOutputGroup(const std::vector<PendingOutput>& outputs) {
  Group group(outputs);
  return group.Write();
}

}  // namespace tarq
