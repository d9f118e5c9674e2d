// DOS file services on a POSIX file system.
//
// Text files are written with CR LF after every line and no end-of-file
// marker; reading accepts CR LF, LF and CR line ends (and stops at a DOS
// end-of-file byte, 1Ah). Relative names are taken relative to the base
// directory the service was given: the process's current directory in the
// program, a temporary directory in the tests.
//
// Writing never leaves a regular file half-written: the new text goes into
// a temporary file in the same directory, which is then renamed over the
// old one; where no temporary file can be made, the write is refused. A
// signal that ends the program meanwhile removes the temporary file (see
// temporary_file.h). A symbolic link is followed, so its target is
// replaced and the link kept; the replaced file keeps its permission bits.
// A target that is not a regular file (a device, a FIFO) is written in place, without ever
// blocking; a directory is refused.
//
// Directory entries carry DOS attribute bytes derived from the entry:
// every directory exactly 10h; anything else 20h (archive), plus 01h when
// the user cannot write it and 02h when its name begins with ".".
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarq {

namespace attr {
inline constexpr std::uint8_t ReadOnly = 0x01;
inline constexpr std::uint8_t Hidden = 0x02;
inline constexpr std::uint8_t Directory = 0x10;
inline constexpr std::uint8_t Archive = 0x20;
}  // namespace attr

enum class FileKind { Missing, Regular, Directory, Other };

// The outcome of a file operation; Error is a short reason for the user.
struct [[nodiscard]] FileResult {
  bool Ok = true;
  std::string Error;
  explicit operator bool() const { return Ok; }
  static FileResult Failure(std::string why) { return FileResult{false, std::move(why)}; }
};

struct DirEntry {
  std::string Name;
  std::uint8_t Attr = attr::Archive;
};

// Limits of one read: lines longer than MaxLineLength are cut (the rest of
// the line skipped), and reading stops after MaxLines lines.
struct ReadLimits {
  std::size_t MaxLineLength = 255;
  std::size_t MaxLines = static_cast<std::size_t>(-1);
};

// Takes one line of a file being read; returns false to end the read.
using LineTaker = std::function<bool(std::string_view line)>;

// DOS wildcard matching, without regard to case. Mask and name are split
// at their last "."; "*" matches the rest of its part, "?" one character or
// the end of its part. A mask without "." matches names without one only;
// "*.*" matches every name.
bool MatchesMask(std::string_view name, std::string_view mask);

// The file a name finally refers to: symbolic links followed, relative
// link texts taken from the link's own directory. A dangling link gives
// the name it points to, so that writing creates that file and keeps the
// link. False (errno set) for a link that cannot be read or a loop.
bool FollowLinks(const std::string& path, std::string& target);

// A name with every byte that is a control code shown as "?": a name from
// a directory anyone may write to never reaches a screen or a terminal
// with control codes in it.
std::string VisibleName(const std::string& name);

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // What the name is, following links; never opens it.
  virtual FileKind Kind(const std::string& name) = 0;
  bool Exists(const std::string& name) { return Kind(name) != FileKind::Missing; }
  // The lines of a regular file; anything else is refused.
  virtual FileResult ReadLines(const std::string& name, ReadLimits limits,
                               std::vector<std::string>& lines) = 0;
  // Hands the lines of a regular file to `take` one at a time, until it
  // returns false or the file ends; only the line being read is held. A
  // line longer than maxLineLength ends the read with a failure that names
  // its number.
  virtual FileResult ReadEachLine(const std::string& name, std::size_t maxLineLength,
                                  const LineTaker& take) = 0;
  // Replaces (or creates) the file with these lines, each ended by CR LF.
  virtual FileResult WriteLines(const std::string& name, const std::vector<std::string>& lines) = 0;
  // The same with the text already joined: the bytes as they are.
  virtual FileResult WriteText(const std::string& name, const std::string& text) = 0;
  // Every entry of a directory ("" is the base directory), "." and ".."
  // included, with its attribute byte.
  virtual FileResult ListDirectory(const std::string& dir, std::vector<DirEntry>& entries) = 0;
  // True when both names exist and are the same file.
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;
};

// No file services at all: every name is missing, every read, write and
// listing fails. For a platform whose screens are not meant to touch files.
class NoFileSystem : public FileSystem {
 public:
  FileKind Kind(const std::string&) override { return FileKind::Missing; }
  FileResult ReadLines(const std::string&, ReadLimits, std::vector<std::string>&) override {
    return FileResult::Failure("no file services");
  }
  FileResult ReadEachLine(const std::string&, std::size_t, const LineTaker&) override {
    return FileResult::Failure("no file services");
  }
  FileResult WriteLines(const std::string&, const std::vector<std::string>&) override {
    return FileResult::Failure("no file services");
  }
  FileResult WriteText(const std::string&, const std::string&) override {
    return FileResult::Failure("no file services");
  }
  FileResult ListDirectory(const std::string&, std::vector<DirEntry>&) override {
    return FileResult::Failure("no file services");
  }
  bool SameFile(const std::string&, const std::string&) override { return false; }
};

// The real file system. The system calls that create, write, close and
// rename a file being written, and the reads of a file, go through the
// virtual hooks, so that a test double can make them fail the way a full
// disk, a read-only medium or a failing one does.
class PosixFileSystem : public FileSystem {
 public:
  // Relative names resolve against baseDir; "" means the current directory.
  explicit PosixFileSystem(std::string baseDir = {});

  FileKind Kind(const std::string& name) override;
  FileResult ReadLines(const std::string& name, ReadLimits limits,
                       std::vector<std::string>& lines) override;
  FileResult ReadEachLine(const std::string& name, std::size_t maxLineLength,
                          const LineTaker& take) override;
  FileResult WriteLines(const std::string& name, const std::vector<std::string>& lines) override;
  FileResult WriteText(const std::string& name, const std::string& text) override;
  FileResult ListDirectory(const std::string& dir, std::vector<DirEntry>& entries) override;
  bool SameFile(const std::string& a, const std::string& b) override;

  // The name as the operating system sees it.
  std::string Resolve(const std::string& name) const;

 protected:
  // Each returns what the system call returns and sets errno as it does.
  virtual ssize_t SysRead(int fd, char* data, std::size_t size);                 // read
  virtual int SysRename(const std::string& from, const std::string& to);         // rename
  virtual int SysCreateTemp(std::string& pathTemplate);                          // mkstemp
  virtual int SysOpenForWrite(const std::string& path, int flags, mode_t mode);  // open
  virtual ssize_t SysWrite(int fd, const char* data, std::size_t size);          // write
  virtual int SysClose(int fd);                                                  // close

 private:
  // Opens a regular file for reading and splits it into lines; `take` gets
  // each line and whether it was cut at maxLineLength.
  FileResult ScanLines(const std::string& name, std::size_t maxLineLength,
                       const std::function<bool(std::string&& line, bool cut)>& take);
  FileResult WriteAll(int fd, const std::string& data);
  FileResult ReplaceRegular(const std::string& target, const std::string& data, bool existed,
                            mode_t mode, uid_t uid, gid_t gid);
  FileResult WriteInPlace(const std::string& target, const std::string& data);

  std::string base_;
};

}  // namespace tarq
