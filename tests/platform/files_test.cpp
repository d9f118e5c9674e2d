/*
 * Checks DOS mask matching as a plain table, and the POSIX file system against real files in
 * temporary directories. Lines go out through WriteLines and the raw bytes are read back through
 * the directory, or raw bytes are put there and come back through ReadLines, so neither direction
 * vouches for the other. The failure tests make chosen system calls fail and then look at the
 * error text, the old file's bytes and the names left in the directory.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "support/files_double.h"

namespace tarq::test {
namespace {

TEST(FileMask, DosWildcardsWithoutCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  const Case cases[] = {
      {"plant.xfr", "*.XFR", true},     {"PLANT.XFR", "*.XFR", true},
      {"plant.xf", "*.XFR", false},     {"plant.xfra", "*.XFR", false},
      {"plant", "*.XFR", false},        {"a.b.xfr", "*.xfr", true},
      {".xfr", "*.XFR", true},          {"plant", "*.*", true},
      {".hidden", "*.*", true},         {"plant", "*", true},
      {"plant.xfr", "*", false},        {"plant.xfr", "p????.*", true},
      {"pla.xfr", "p????.*", true},     {"plantx.xfr", "p????.*", false},
      {"plant.xfr", "PLANT.XFR", true}, {"plant.xfr", "p*t.xfr", true},
      {"q.xfr", "p*.xfr", false},       {"plant.x", "plant.x?r", false},
      {"plant.", "plant", true},        {"plant.xfr", "?lant.x*", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " vs " << c.mask;
}

TEST(Files, WritesCrLfLinesAndReadsEveryLineEnd) {
  TempDir dir;
  PosixFileSystem fs(dir.Path());
  ASSERT_TRUE(fs.WriteLines("a.txt", {"one", "", "three"}));
  EXPECT_EQ(dir.Get("a.txt"), "one\r\n\r\nthree\r\n");
  ASSERT_TRUE(fs.WriteLines("empty.txt", {}));
  EXPECT_EQ(dir.Get("empty.txt"), "");

  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // CR LF is one line end, but LF CR is two, which gives the empty line in "a\n\rb". The byte 1A
  // ends the text, so what follows it is dropped. A line end at the very end of the file starts no
  // further line.
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\nb\r\n\x1A"
       "junk\r\n",
       {"a", "b"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    dir.Put("r.txt", c.bytes);
    // The old entry shows that ReadLines replaces the vector's contents; even the empty file must
    // clear it.
    std::vector<std::string> lines{"stale"};
    ASSERT_TRUE(fs.ReadLines("r.txt", {}, lines));
    EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.bytes);
  }

  dir.Put("long.txt", std::string(300, 'x') + "\r\nshort\r\nthird\r\n");
  std::vector<std::string> lines;
  // At most 255 characters a line and two lines. The other 45 characters of the first line are
  // dropped, not carried into the second, and reaching a limit still counts as success.
  ASSERT_TRUE(fs.ReadLines("long.txt", ReadLimits{255, 2}, lines));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(255, 'x'));
  EXPECT_EQ(lines[1], "short");
}

TEST(Files, ResolvesRelativeNamesAgainstItsBase) {
  TempDir dir;
  PosixFileSystem fs(dir.Path());
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  ASSERT_TRUE(fs.WriteLines("sub/x.txt", {"x"}));
  EXPECT_EQ(dir.Get("sub/x.txt"), "x\r\n");
  EXPECT_EQ(fs.Kind("sub"), FileKind::Directory);
  EXPECT_EQ(fs.Kind("sub/x.txt"), FileKind::Regular);
  EXPECT_EQ(fs.Kind(dir / "sub/x.txt"), FileKind::Regular);
  EXPECT_EQ(fs.Kind("nothing"), FileKind::Missing);
  // An empty name is no file, although the base directory itself exists.
  EXPECT_EQ(fs.Kind(""), FileKind::Missing);
  EXPECT_EQ(fs.Kind("/dev/null"), FileKind::Other);
}

TEST(Files, DirectoryEntriesCarryDosAttributes) {
  TempDir dir;
  PosixFileSystem fs(dir.Path());
  dir.Put("plant.xfr", "");
  dir.Put(".hidden.xfr", "");
  ASSERT_EQ(mkdir((dir / "sub.xfr").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / ".git").c_str(), 0755), 0);
  ASSERT_EQ(symlink("plant.xfr", (dir / "link.xfr").c_str()), 0);
  ASSERT_EQ(symlink("gone", (dir / "dangling").c_str()), 0);
  std::vector<DirEntry> entries;
  // Here the empty name does mean the base directory, unlike in Kind.
  ASSERT_TRUE(fs.ListDirectory("", entries));
  std::map<std::string, int> seen;
  for (const DirEntry& e : entries) seen[e.Name] = e.Attr;
  // 10 hex marks a directory, 20 an ordinary file and 02 a hidden one, so ".hidden.xfr" has 20 +
  // 02 = 22. A directory with a leading dot gets no hidden bit. A link shows its target's
  // attribute, and one without a target is still listed, as a file.
  const std::map<std::string, int> expected = {
      {".", 0x10},       {"..", 0x10},   {"plant.xfr", 0x20}, {".hidden.xfr", 0x22},
      {"sub.xfr", 0x10}, {".git", 0x10}, {"link.xfr", 0x20},  {"dangling", 0x20},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(fs.ListDirectory("missing", entries));
}

TEST(Files, ReplacingKeepsLinksAndPermissionBits) {
  TempDir dir;
  PosixFileSystem fs(dir.Path());
  dir.Put("real.txt", "old\r\n");
  ASSERT_EQ(chmod((dir / "real.txt").c_str(), 0640), 0);
  ASSERT_EQ(symlink("real.txt", (dir / "link.txt").c_str()), 0);
  ASSERT_TRUE(fs.WriteLines("link.txt", {"new"}));
  struct stat st;
  // lstat looks at the link itself: a rename onto the link's own name would have put a regular
  // file in its place.
  ASSERT_EQ(lstat((dir / "link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(dir.Get("real.txt"), "new\r\n");
  ASSERT_EQ(stat((dir / "real.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A dangling link creates its target.
  ASSERT_EQ(symlink("made.txt", (dir / "dangling").c_str()), 0);
  ASSERT_TRUE(fs.WriteLines("dangling", {"m"}));
  EXPECT_EQ(dir.Get("made.txt"), "m\r\n");
  EXPECT_EQ(dir.Names(),
            (std::vector<std::string>{"dangling", "link.txt", "made.txt", "real.txt"}));
  EXPECT_TRUE(fs.SameFile("link.txt", "real.txt"));
  EXPECT_FALSE(fs.SameFile("made.txt", "real.txt"));
  // Two equal names are not the same file when nothing exists under them.
  EXPECT_FALSE(fs.SameFile("none", "none"));
}

TEST(Files, RefusedWritesAndReadsChangeNothingAndNeverBlock) {
  TempDir dir;
  PosixFileSystem fs(dir.Path());
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  // Opening a FIFO in the ordinary way waits for the other end, so a plain open would hang the
  // test here.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);

  FileResult r = fs.WriteLines("sub", {"x"});
  EXPECT_FALSE(r);
  EXPECT_EQ(r.Error, "is a directory");
  r = fs.WriteLines("nodir/x.txt", {"x"});
  EXPECT_FALSE(r);
  EXPECT_EQ(r.Error, "No such file or directory");
  r = fs.WriteLines("/dev/full", {"x"});
  EXPECT_FALSE(r);
  EXPECT_EQ(r.Error, "No space left on device");
  EXPECT_FALSE(fs.WriteLines("fifo", {"x"}));  // nobody reads: refused, not blocked
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"fifo", "sub"}));

  std::vector<std::string> lines;
  // Each name fails in its own way: a directory, a pipe without a writer, a device whose data has
  // no end, and a name that does not exist.
  for (const char* name : {"sub", "fifo", "/dev/zero", "missing"}) {
    EXPECT_FALSE(fs.ReadLines(name, {}, lines)) << name;
    EXPECT_TRUE(lines.empty()) << name;
  }
}

TEST(Files, FailedWritesLeaveTheOldFileWhole) {
  struct Case {
    FaultAt at;
    int err;
  };
  // Each step of a replace fails once: making the temporary file, writing it, closing it and
  // renaming it over the old one.
  for (const Case& c :
       {Case{FaultAt::Create, EROFS}, Case{FaultAt::Write, ENOSPC}, Case{FaultAt::Close, EIO},
        Case{FaultAt::Create, EACCES}, Case{FaultAt::Rename, EXDEV}}) {
    TempDir dir;
    dir.Put("keep.txt", "old contents\r\n");
    FaultyFileSystem fs(dir.Path(), c.at, c.err);
    FileResult r = fs.WriteLines("keep.txt", {"new", "lines"});
    EXPECT_FALSE(r) << static_cast<int>(c.at);
    std::string why = std::strerror(c.err);
    // A refused permission gets the longer text, since the old file may well be writable while its
    // directory is not. The other errors speak for themselves.
    EXPECT_EQ(r.Error, c.err == EACCES ? "cannot make a temporary file beside it: " + why : why);
    // Without this the test could pass on a fault that was not reached.
    EXPECT_GT(fs.Failures(), 0);
    EXPECT_EQ(dir.Get("keep.txt"), "old contents\r\n") << static_cast<int>(c.at);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"keep.txt"}) << "temporary file left";
    FileResult n = fs.WriteLines("new.txt", {"x"});
    EXPECT_FALSE(n);
    EXPECT_FALSE(dir.Has("new.txt"));
  }
}

// The real file system where no temporary file can be made (a directory
// that takes no new file, a full disk) but the target itself could still
// be opened: counts the opens in place.
class NoTemporaryFile : public PosixFileSystem {
 public:
  NoTemporaryFile(std::string base, int err) : PosixFileSystem(std::move(base)), err_(err) {}
  int OpensInPlace = 0;

 protected:
  int SysCreateTemp(std::string&) override {
    // Fails as a system call does, with -1 and the reason in errno.
    errno = err_;
    return -1;
  }
  int SysOpenForWrite(const std::string& path, int flags, mode_t mode) override {
    ++OpensInPlace;
    return PosixFileSystem::SysOpenForWrite(path, flags, mode);
  }

 private:
  int err_;
};

TEST(Files, WithoutATemporaryFileAReplaceIsRefusedAndTheOldFileKept) {
  for (int err : {EACCES, EPERM, ENOSPC, EDQUOT}) {
    TempDir dir;
    const std::string old(4320, 'x');
    dir.Put("LIST.TXT", old);
    NoTemporaryFile fs(dir.Path(), err);
    // 1000 lines of 10 characters and CR LF are 12000 bytes against the old 4320, so a write in
    // place would show in the contents as well as in the count of opens.
    FileResult r = fs.WriteLines("LIST.TXT", std::vector<std::string>(1000, "a new line"));
    EXPECT_FALSE(r) << err;
    const std::string why = std::strerror(err);
    EXPECT_EQ(r.Error, err == EACCES || err == EPERM
                           ? "cannot make a temporary file beside it: " + why
                           : why);
    EXPECT_EQ(fs.OpensInPlace, 0) << "the old file was opened for writing";
    EXPECT_EQ(dir.Get("LIST.TXT"), old);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"LIST.TXT"});

    FileResult fresh = fs.WriteLines("NEW.TXT", {"x"});
    EXPECT_FALSE(fresh);
    // With no old file to stand beside, a new name gets the bare system text even for EACCES and
    // EPERM.
    EXPECT_EQ(fresh.Error, std::strerror(err));
    EXPECT_FALSE(dir.Has("NEW.TXT"));
  }
  // A device needs no temporary file: it is written in place as before.
  NoTemporaryFile fs("", EACCES);
  EXPECT_TRUE(fs.WriteLines("/dev/null", {"x"}));
  EXPECT_EQ(fs.OpensInPlace, 1);
}

TEST(Files, FaultsHitOnlyTheNamesAsked) {
  TempDir dir;
  // The last argument narrows the fault to names with ".LOC"; "a.POL" is written through the same
  // object without failing.
  FaultyFileSystem fs(dir.Path(), FaultAt::Write, ENOSPC, ".LOC");
  EXPECT_TRUE(fs.WriteLines("a.POL", {"p"}));
  EXPECT_FALSE(fs.WriteLines("a.LOC", {"l"}));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.POL"});
}

TEST(Files, AReadThatFailsAfterTheOpenGivesNoLines) {
  TempDir dir;
  dir.Put("in.txt", "first line\r\nsecond line\r\n");
  FaultyFileSystem fs(dir.Path(), FaultAt::Read, EIO);
  std::vector<std::string> lines{"stale"};
  FileResult r = fs.ReadLines("in.txt", {}, lines);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.Error, std::strerror(EIO));
  EXPECT_TRUE(lines.empty()) << "no half-read file";
  // One failure in all: the read is not tried again after the error.
  EXPECT_EQ(fs.Failures(), 1);
  EXPECT_EQ(dir.Get("in.txt"), "first line\r\nsecond line\r\n");
}

}  // namespace
}  // namespace tarq::test
