// File services for the tests: real files in a fresh temporary directory,
// and a double that makes the system calls of a write fail.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace tarq::test {

// A fresh directory made with mkdtemp, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Writes bytes exactly as given.
  void Put(const std::string& name, const std::string& bytes) const;
  // The bytes of a file, or "<missing>".
  std::string Get(const std::string& name) const;
  bool Has(const std::string& name) const;
  // The names in the directory, sorted, "." and ".." left out.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

// Where a write fails; Read fails the reads of a file after it was opened.
enum class FaultAt { Nothing, Create, Write, Close, Rename, Read };

// The real file system with one stage of every write made to fail with an
// errno, for names ending in `onlyFor` (all names when it is empty). A
// failing write stores half of its bytes first, as a full disk does.
class FaultyFileSystem : public PosixFileSystem {
 public:
  FaultyFileSystem(std::string base, FaultAt at, int err, std::string onlyFor = {})
      : PosixFileSystem(std::move(base)), at_(at), err_(err), onlyFor_(std::move(onlyFor)) {}
  FileResult WriteLines(const std::string& name, const std::vector<std::string>& lines) override;
  FileResult WriteText(const std::string& name, const std::string& text) override;
  FileResult ReadLines(const std::string& name, ReadLimits limits,
                       std::vector<std::string>& lines) override;
  FileResult ReadEachLine(const std::string& name, std::size_t maxLineLength,
                          const LineTaker& take) override;
  int Failures() const { return failures_; }

 protected:
  ssize_t SysRead(int fd, char* data, std::size_t size) override;
  int SysRename(const std::string& from, const std::string& to) override;
  int SysCreateTemp(std::string& pathTemplate) override;
  int SysOpenForWrite(const std::string& path, int flags, mode_t mode) override;
  ssize_t SysWrite(int fd, const char* data, std::size_t size) override;
  int SysClose(int fd) override;

 private:
  bool Armed(FaultAt stage) const;
  bool Chosen(const std::string& name) const;
  FaultAt at_;
  int err_;
  std::string onlyFor_;
  bool current_ = false;  // the write under way is one to fail
  bool readStarted_ = false;
  int failures_ = 0;
};

}  // namespace tarq::test
