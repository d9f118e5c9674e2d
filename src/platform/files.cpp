#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/temporary_file.h"

namespace tarq {

namespace {

FileResult FromErrno(int err) { return FileResult::Failure(std::strerror(err)); }

std::string DirName(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Matches one part (base or extension) of a name against the same part of
// a mask, as the DOS directory search compared its fixed fields.
bool MatchPart(std::string_view name, std::string_view mask) {
  std::size_t i = 0;
  for (char m : mask) {
    if (m == '*') return true;
    if (m == '?') {
      if (i < name.size()) ++i;
      continue;
    }
    if (i >= name.size()) return false;
    if (std::toupper(static_cast<unsigned char>(name[i])) !=
        std::toupper(static_cast<unsigned char>(m)))
      return false;
    ++i;
  }
  return i == name.size();
}

void SplitAtLastDot(std::string_view s, std::string_view& base, std::string_view& ext,
                    bool& hasDot) {
  std::size_t dot = s.find_last_of('.');
  hasDot = dot != std::string_view::npos;
  base = hasDot ? s.substr(0, dot) : s;
  ext = hasDot ? s.substr(dot + 1) : std::string_view{};
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
  if (mask == "*.*") return true;
  std::string_view nb, ne, mb, me;
  bool nameDot, maskDot;
  SplitAtLastDot(name, nb, ne, nameDot);
  SplitAtLastDot(mask, mb, me, maskDot);
  return MatchPart(nb, mb) && MatchPart(ne, me);
}

bool FollowLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string buf(4096, '\0');
    ssize_t n = readlink(target.c_str(), buf.data(), buf.size());
    if (n < 0) return false;
    buf.resize(static_cast<std::size_t>(n));
    target = (!buf.empty() && buf[0] == '/') ? buf : DirName(target) + "/" + buf;
  }
  errno = ELOOP;
  return false;
}

std::string VisibleName(const std::string& name) {
  std::string shown;
  for (unsigned char c : name) shown.push_back(c < 32 || c == 127 ? '?' : static_cast<char>(c));
  return shown;
}

PosixFileSystem::PosixFileSystem(std::string baseDir) : base_(std::move(baseDir)) {}

std::string PosixFileSystem::Resolve(const std::string& name) const {
  if (base_.empty() || (!name.empty() && name[0] == '/')) return name.empty() ? "." : name;
  if (name.empty()) return base_;
  return base_ + "/" + name;
}

FileKind PosixFileSystem::Kind(const std::string& name) {
  if (name.empty()) return FileKind::Missing;
  struct stat st;
  if (stat(Resolve(name).c_str(), &st) != 0) {
    // A link whose target is gone still takes up its name.
    if (lstat(Resolve(name).c_str(), &st) == 0) return FileKind::Other;
    return FileKind::Missing;
  }
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  if (S_ISDIR(st.st_mode)) return FileKind::Directory;
  return FileKind::Other;
}

FileResult PosixFileSystem::ScanLines(
    const std::string& name, std::size_t maxLineLength,
    const std::function<bool(std::string&& line, bool cut)>& take) {
  if (name.empty()) return FromErrno(ENOENT);
  // Non-blocking, so that a FIFO put in place of the file cannot hang the
  // open; anything but a regular file is refused before a byte is read.
  int fd = open(Resolve(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return FromErrno(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    bool dir = S_ISDIR(st.st_mode);
    close(fd);
    return FileResult::Failure(dir ? "is a directory" : "not a regular file");
  }
  std::string line;
  // inLine: a line has begun and is not yet handed on; skipping: the rest
  // of a line that was handed on when it reached the limit.
  // done: the text has ended (an end-of-file byte) or the taker wants no
  // more lines; stopped: the latter.
  bool inLine = false, skipping = false, lastWasCr = false, done = false, stopped = false;
  char buf[65536];
  while (!done) {
    ssize_t n = SysRead(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      close(fd);
      return FromErrno(err);
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n && !done; ++i) {
      char c = buf[i];
      if (c == '\n' && lastWasCr) {
        lastWasCr = false;
        continue;
      }
      lastWasCr = c == '\r';
      if (c == '\x1A') {
        done = true;
      } else if (c == '\r' || c == '\n') {
        if (!skipping) done = stopped = !take(std::move(line), false);
        line.clear();
        inLine = skipping = false;
      } else if (skipping) {
        continue;
      } else if (line.size() < maxLineLength) {
        inLine = true;
        line.push_back(c);
      } else {
        done = stopped = !take(std::move(line), true);
        line.clear();
        inLine = false;
        skipping = true;
      }
    }
  }
  if (inLine && !stopped) take(std::move(line), false);
  close(fd);
  return {};
}

FileResult PosixFileSystem::ReadLines(const std::string& name, ReadLimits limits,
                                      std::vector<std::string>& lines) {
  lines.clear();
  if (limits.MaxLines == 0) return ScanLines(name, 0, [](std::string&&, bool) { return false; });
  FileResult r = ScanLines(name, limits.MaxLineLength, [&](std::string&& line, bool) {
    lines.push_back(std::move(line));
    return lines.size() < limits.MaxLines;
  });
  if (!r) lines.clear();
  return r;
}

FileResult PosixFileSystem::ReadEachLine(const std::string& name, std::size_t maxLineLength,
                                         const LineTaker& take) {
  std::size_t number = 0;
  bool tooLong = false;
  FileResult r = ScanLines(name, maxLineLength, [&](std::string&& line, bool cut) {
    ++number;
    tooLong = cut;
    return !cut && take(line);
  });
  if (r && tooLong)
    return FileResult::Failure("line " + std::to_string(number) + " is longer than " +
                               std::to_string(maxLineLength) + " characters");
  return r;
}

FileResult PosixFileSystem::WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = SysWrite(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno);
    }
    if (n == 0) return FromErrno(ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  return {};
}

FileResult PosixFileSystem::WriteInPlace(const std::string& target, const std::string& data) {
  int fd = SysOpenForWrite(target, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0 && errno == ENXIO) return FileResult::Failure("a pipe nobody reads from");
  if (fd < 0) return FromErrno(errno);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FileResult written = WriteAll(fd, data);
  int closed = SysClose(fd);
  if (!written) return written;
  if (closed != 0) return FromErrno(errno);
  return {};
}

FileResult PosixFileSystem::ReplaceRegular(const std::string& target, const std::string& data,
                                           bool existed, mode_t mode, uid_t uid, gid_t gid) {
  std::string temp = DirName(target) + "/.tarq-XXXXXX";
  int fd;
  {
    HeldSignals held;  // a signal handler finds the file marked from its first moment
    fd = SysCreateTemp(temp);
    if (fd >= 0) (void)MarkTemporaryFile(temp);  // a name beyond PATH_MAX stays unmarked
  }
  if (fd < 0) {
    // Without a temporary file the old one could only be overwritten in
    // place, and a write that then failed would leave it cut short: the
    // replace is refused and the old file stays as it is.
    // A bare "Permission denied" would puzzle the owner of a writable
    // file in a directory that takes no new one; other reasons say it all.
    int err = errno;
    if (!existed || (err != EACCES && err != EPERM)) return FromErrno(err);
    return FileResult::Failure(std::string("cannot make a temporary file beside it: ") +
                               std::strerror(err));
  }
  FileResult written = WriteAll(fd, data);
  if (written) {
    if (existed && fchown(fd, uid, gid) != 0) {
      // Keeping the owner is best effort: only the superuser may give a
      // file away, and anyone else replacing it becomes its owner.
    }
    fchmod(fd, mode);
    if (fsync(fd) != 0) written = FromErrno(errno);
  }
  int closed = SysClose(fd);
  if (written && closed != 0) written = FromErrno(errno);
  HeldSignals held;  // renamed or removed, and unmarked, in one step
  if (written && SysRename(temp, target) != 0) written = FromErrno(errno);
  if (!written) unlink(temp.c_str());
  UnmarkTemporaryFile(temp);
  return written;
}

FileResult PosixFileSystem::WriteLines(const std::string& name,
                                       const std::vector<std::string>& lines) {
  std::string data;
  for (const std::string& l : lines) {
    data += l;
    data += "\r\n";
  }
  return WriteText(name, data);
}

FileResult PosixFileSystem::WriteText(const std::string& name, const std::string& data) {
  if (name.empty()) return FromErrno(ENOENT);
  std::string target;
  if (!FollowLinks(Resolve(name), target)) return FromErrno(errno);
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return FileResult::Failure("is a directory");
    if (!S_ISREG(st.st_mode)) return WriteInPlace(target, data);
    return ReplaceRegular(target, data, true, st.st_mode & 07777, st.st_uid, st.st_gid);
  }
  if (errno != ENOENT) return FromErrno(errno);
  return ReplaceRegular(target, data, false, CreationMode(), 0, 0);
}

FileResult PosixFileSystem::ListDirectory(const std::string& dir, std::vector<DirEntry>& entries) {
  entries.clear();
  std::string path = Resolve(dir);
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(path.c_str()), closedir);
  if (!d) return FromErrno(errno);
  int dfd = dirfd(d.get());
  while (dirent* e = readdir(d.get())) {
    DirEntry entry{e->d_name, attr::Archive};
    struct stat st;
    if (fstatat(dfd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) {
      entry.Attr = attr::Directory;
    } else {
      // A dangling link is writable: writing through it creates its target.
      if (faccessat(dfd, e->d_name, W_OK, 0) != 0 && errno != ENOENT) entry.Attr |= attr::ReadOnly;
      if (e->d_name[0] == '.') entry.Attr |= attr::Hidden;
    }
    entries.push_back(std::move(entry));
  }
  return {};
}

bool PosixFileSystem::SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (a.empty() || b.empty()) return false;
  if (stat(Resolve(a).c_str(), &sa) != 0 || stat(Resolve(b).c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

ssize_t PosixFileSystem::SysRead(int fd, char* data, std::size_t size) {
  return read(fd, data, size);
}

int PosixFileSystem::SysRename(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str());
}

int PosixFileSystem::SysCreateTemp(std::string& pathTemplate) {
  return mkostemp(pathTemplate.data(), O_CLOEXEC);
}

int PosixFileSystem::SysOpenForWrite(const std::string& path, int flags, mode_t mode) {
  return open(path.c_str(), flags, mode);
}

ssize_t PosixFileSystem::SysWrite(int fd, const char* data, std::size_t size) {
  return write(fd, data, size);
}

int PosixFileSystem::SysClose(int fd) { return close(fd); }

}  // namespace tarq
