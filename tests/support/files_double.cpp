/*
 * Gives tests a scratch directory that is removed with its object, and a file system on the real
 * one that fails on demand at one chosen stage. Each public read or write sets current_ from the
 * file's name, runs the real operation and clears current_ again. The Sys functions check that
 * flag together with the chosen stage, so outside such a call they pass straight through. An
 * injected failure adds one to failures_, sets errno to err_ and returns -1, as a failing system
 * call does.
 */
#include "support/files_double.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tarq::test {

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so it needs a writable string, which then holds the real
  // path.
  std::string tmpl = (std::filesystem::temp_directory_path() / "tarq-test-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports a failed removal through ec instead of throwing out of the
  // destructor.
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Put(const std::string& name, const std::string& bytes) const {
  std::ofstream out(*this / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string TempDir::Get(const std::string& name) const {
  std::ifstream in(*this / name, std::ios::binary);
  // The marker tells a file that can't be opened from an empty one, which gives "".
  if (!in) return "<missing>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDir::Has(const std::string& name) const {
  std::error_code ec;
  // symlink_status doesn't follow links, so a dangling link counts as present.
  return std::filesystem::symlink_status(*this / name, ec).type() !=
         std::filesystem::file_type::not_found;
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_))
    names.push_back(e.path().filename().string());
  // Directory iteration has no specified order; sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

bool FaultyFileSystem::Armed(FaultAt stage) const { return current_ && at_ == stage; }

FileResult FaultyFileSystem::WriteLines(const std::string& name,
                                        const std::vector<std::string>& lines) {
  current_ = Chosen(name);
  FileResult r = PosixFileSystem::WriteLines(name, lines);
  current_ = false;
  return r;
}

FileResult FaultyFileSystem::WriteText(const std::string& name, const std::string& text) {
  current_ = Chosen(name);
  FileResult r = PosixFileSystem::WriteText(name, text);
  current_ = false;
  return r;
}

// An empty onlyFor_ chooses every file, otherwise the name must end with it: "b.XFR" matches
// "dir/b.XFR". The length check keeps the subtraction from wrapping below zero.
bool FaultyFileSystem::Chosen(const std::string& name) const {
  return onlyFor_.empty() ||
         (name.size() >= onlyFor_.size() &&
          name.compare(name.size() - onlyFor_.size(), onlyFor_.size(), onlyFor_) == 0);
}

FileResult FaultyFileSystem::ReadLines(const std::string& name, ReadLimits limits,
                                       std::vector<std::string>& lines) {
  current_ = Chosen(name);
  FileResult r = PosixFileSystem::ReadLines(name, limits, lines);
  current_ = false;
  return r;
}

FileResult FaultyFileSystem::ReadEachLine(const std::string& name, std::size_t maxLineLength,
                                          const LineTaker& take) {
  current_ = Chosen(name);
  FileResult r = PosixFileSystem::ReadEachLine(name, maxLineLength, take);
  current_ = false;
  return r;
}

// The first read succeeds with a part of the file, as a medium that fails
// half-way does; the next one fails.
ssize_t FaultyFileSystem::SysRead(int fd, char* data, std::size_t size) {
  if (Armed(FaultAt::Read)) {
    if (!readStarted_) {
      readStarted_ = true;
      ssize_t n = PosixFileSystem::SysRead(fd, data, size < 8 ? size : 8);
      // With 20 bytes in the file, the first call returns 8 and the second fails; an empty file
      // fails on the first call.
      if (n > 0) return n;
    }
    // Reset so that the next read to be failed again starts with a partial success.
    readStarted_ = false;
    ++failures_;
    errno = err_;
    return -1;
  }
  return PosixFileSystem::SysRead(fd, data, size);
}

int FaultyFileSystem::SysRename(const std::string& from, const std::string& to) {
  if (Armed(FaultAt::Rename)) {
    ++failures_;
    errno = err_;
    return -1;
  }
  return PosixFileSystem::SysRename(from, to);
}

int FaultyFileSystem::SysCreateTemp(std::string& pathTemplate) {
  if (Armed(FaultAt::Create)) {
    ++failures_;
    errno = err_;
    return -1;
  }
  return PosixFileSystem::SysCreateTemp(pathTemplate);
}

int FaultyFileSystem::SysOpenForWrite(const std::string& path, int flags, mode_t mode) {
  if (Armed(FaultAt::Create)) {
    ++failures_;
    errno = err_;
    return -1;
  }
  return PosixFileSystem::SysOpenForWrite(path, flags, mode);
}

ssize_t FaultyFileSystem::SysWrite(int fd, const char* data, std::size_t size) {
  if (Armed(FaultAt::Write)) {
    ++failures_;
    // Leaves a partial write behind: of 10 bytes, 5 are offered to the real write before the
    // failure.
    if (size > 1) (void)!PosixFileSystem::SysWrite(fd, data, size / 2);
    // Set after the real write, which may change errno itself.
    errno = err_;
    return -1;
  }
  return PosixFileSystem::SysWrite(fd, data, size);
}

int FaultyFileSystem::SysClose(int fd) {
  // The real close comes first, so an injected failure doesn't leak the descriptor.
  int r = PosixFileSystem::SysClose(fd);
  if (Armed(FaultAt::Close)) {
    ++failures_;
    errno = err_;
    return -1;
  }
  return r;
}

}  // namespace tarq::test
