// The output group on real pipes, FIFOs and devices: a pipe is written to
// its end however slowly it is read, and any in-place target that fails
// leaves every regular target beside it byte for byte as it was.
#include "platform/output_group.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "support/files_double.h"

namespace tarq::test {
namespace {

// Bytes no two stretches of which look alike, so that a cut shows.
std::string Numbered(std::size_t size) {
  std::string s;
  for (std::size_t i = 0; s.size() < size; ++i) s += std::to_string(i) + "\n";
  s.resize(size);
  return s;
}

// SIGPIPE ignored while it lives, as the batch mode has it: a reader that
// goes away makes the write fail with EPIPE.
struct NoSigpipe {
  NoSigpipe() { sigaction(SIGPIPE, nullptr, &old), signal(SIGPIPE, SIG_IGN); }
  ~NoSigpipe() { sigaction(SIGPIPE, &old, nullptr); }
  struct sigaction old {};
};

// Reads `fd` to its end after a pause (a slow reader), or only its first
// `limit` bytes and then closes it (a reader that goes away).
class Reader {
 public:
  Reader(int fd, int pauseMs, std::size_t limit = std::string::npos)
      : thread_([this, fd, pauseMs, limit] {
          usleep(static_cast<useconds_t>(pauseMs) * 1000);
          char buf[4096];
          while (got.size() < limit) {
            const ssize_t n = read(fd, buf, std::min(sizeof buf, limit - got.size()));
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
          }
          close(fd);
        }) {}
  void Join() { thread_.join(); }
  std::string got;

 private:
  std::thread thread_;
};

TEST(OutputGroup, ASlowReaderTakesTheWholeOutputThenTheFilesAreReplaced) {
  NoSigpipe quiet;
  const std::string big = Numbered(1 << 20);
  for (bool viaFifo : {false, true}) {
    SCOPED_TRACE(viaFifo ? "a FIFO by name" : "a pipe on a descriptor");
    TempDir dir;
    dir.Put("keep.json", "old");
    PendingOutput piped{"standard output", big};
    int readEnd = -1;
    if (viaFifo) {
      ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
      readEnd = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(readEnd, 0);
      fcntl(readEnd, F_SETFL, 0);
      piped.Path = dir / "fifo";
    } else {
      int fds[2];
      ASSERT_EQ(pipe(fds), 0);
      fcntl(fds[1], F_SETFL, O_NONBLOCK);  // a full pipe must be waited on, not given up
      readEnd = fds[0];
      piped.Descriptor = fds[1];
    }
    Reader reader(readEnd, 300);
    const OutputGroupResult r =
        WriteOutputGroup({{dir / "keep.json", "new"}, piped, {dir / "made.csv", "csv"}});
    if (!viaFifo) close(piped.Descriptor);
    reader.Join();
    ASSERT_TRUE(r) << r.Message;
    EXPECT_EQ(reader.got.size(), big.size());
    EXPECT_TRUE(reader.got == big);
    EXPECT_EQ(dir.Get("keep.json"), "new");
    EXPECT_EQ(dir.Get("made.csv"), "csv");
  }
}

// Each in-place target that fails, with a regular file to replace and one
// to create beside it: neither changes, no temporary file stays, and the
// message says what went out.
TEST(OutputGroup, AFailingInPlaceTargetLeavesEveryRegularTargetAsItWas) {
  NoSigpipe quiet;
  const std::string big = Numbered(300000);
  struct Case {
    const char* Name;
    std::vector<PendingOutput> InPlace;  // "DIR" in a path is the test's directory
    // The message: Before, then (when Before ends in "#") a count and After.
    std::string Before, After = {};
  };
  TempDir dir;
  dir.Put("keep.json", "old");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0700), 0);

  const int closed = 1000;  // a descriptor nothing holds, as after ">&-"
  ASSERT_EQ(fcntl(closed, F_GETFD), -1);
  int away[2], whole[2];
  ASSERT_EQ(pipe(away), 0);
  ASSERT_EQ(pipe(whole), 0);
  Reader goesAway(away[0], 0, 1000), takesAll(whole[0], 0);
  const Case cases[] = {
      {"a FIFO without a reader",
       {{dir / "fifo", big}},
       dir / "fifo: a pipe nobody reads from; nothing written"},
      {"a full device",
       {{"/dev/full", big}},
       "/dev/full: No space left on device; nothing written"},
      {"a closed standard output",
       {{"standard output", big, closed}},
       "standard output: not open; nothing written"},
      {"a directory", {{dir / "sub", big}}, dir / "sub: is a directory; nothing written"},
      {"a reader that goes away",
       {{"standard output", big, away[1]}},
       "standard output: Broken pipe after #",
       " of 300000 bytes; nothing else written"},
      {"a pipe written in full before the full device",
       {{"the pipe", "all of it", whole[1]}, {"/dev/full", big}},
       "/dev/full: No space left on device; written in full: the pipe; nothing else written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<PendingOutput> outputs = {{dir / "keep.json", "new"}};
    outputs.insert(outputs.end(), c.InPlace.begin(), c.InPlace.end());
    outputs.push_back({dir / "made.csv", "csv"});
    const OutputGroupResult r = WriteOutputGroup(outputs);
    EXPECT_FALSE(r);
    if (c.Before.back() != '#') {
      EXPECT_EQ(r.Message, c.Before);
    } else {
      const std::string head = c.Before.substr(0, c.Before.size() - 1);
      ASSERT_GT(r.Message.size(), head.size() + c.After.size()) << r.Message;
      const std::string count =
          r.Message.substr(head.size(), r.Message.size() - head.size() - c.After.size());
      EXPECT_EQ(r.Message, head + count + c.After);
      EXPECT_EQ(count.find_first_not_of("0123456789"), std::string::npos) << r.Message;
    }
    EXPECT_EQ(dir.Get("keep.json"), "old");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"fifo", "keep.json", "sub"}));
  }
  close(away[1]);
  close(whole[1]);
  goesAway.Join();
  takesAll.Join();
  EXPECT_EQ(goesAway.got, big.substr(0, 1000));
  EXPECT_EQ(takesAll.got, "all of it");
}

TEST(OutputGroup, TargetIdentityFollowsNamesAndLinks) {
  TempDir dir;
  dir.Put("k1", "x");
  ASSERT_EQ(symlink("k1", (dir / "link").c_str()), 0);
  ASSERT_EQ(mkdir((dir / "d").c_str(), 0700), 0);
  EXPECT_EQ(TargetIdentity(dir / "k1"), TargetIdentity(dir.Path() + "/./k1"));
  EXPECT_EQ(TargetIdentity(dir / "link"), TargetIdentity(dir / "k1"));
  EXPECT_EQ(TargetIdentity(dir / "new"), TargetIdentity(dir.Path() + "/d/../new"));
  EXPECT_NE(TargetIdentity(dir / "new"), TargetIdentity(dir / "k1"));
  EXPECT_EQ(TargetIdentity("/dev/null"), "");
  EXPECT_NE(TargetIdentity("/dev/full"), "");
}

}  // namespace
}  // namespace tarq::test
