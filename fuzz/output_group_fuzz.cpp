// The output group on any set of outputs over a small directory of
// regular files, a link, a subdirectory, a FIFO without a reader, a
// missing directory and the null device: it succeeds exactly when no
// target is one it cannot write, then every file holds the last bytes
// meant for it; on failure every file is as it was; and no temporary file
// is ever left.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/output_group.h"

namespace {

using namespace tarq;

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "output_group: %s %s\n", what, detail.c_str());
  std::abort();
}

// The names an output may take, what file each stands for ("" for none),
// and whether a write to it fails.
struct Name {
  const char* Path;
  const char* File;
  bool Fails;
};
constexpr Name kNames[] = {
    {"a", "a", false},         {"b", "b", false},        {"./a", "a", false}, {"link", "a", false},
    {"sub/c", "sub/c", false}, {"sub/../b", "b", false}, {"sub", "", true},   {"fifo", "", true},
    {"none/d", "", true},      {"/dev/null", "", false},
};
constexpr const char* kFiles[] = {"a", "b", "sub/c"};

std::string Dir() { return fuzz::ScratchDir() + "/group"; }

void NoTemporaryFileIn(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d))
    if (std::string(e->d_name).rfind(".tarq-", 0) == 0) Fail("temporary file left", e->d_name);
  closedir(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string dir = Dir();
  // The directory as the last input left it: every name it can hold goes.
  for (const char* name : {"a", "b", "sub/c", "link", "fifo"}) unlink((dir + "/" + name).c_str());
  rmdir((dir + "/sub").c_str());
  rmdir(dir.c_str());
  if (mkdir(dir.c_str(), 0700) != 0 || mkdir((dir + "/sub").c_str(), 0700) != 0 ||
      mkfifo((dir + "/fifo").c_str(), 0600) != 0 || symlink("a", (dir + "/link").c_str()) != 0)
    std::abort();
  std::map<std::string, std::string> before;
  for (const char* f : kFiles) {
    if (in.ConsumeBool()) {
      before[f] = in.ConsumeRandomLengthString(64);
      fuzz::PutFile(dir + "/" + f, before[f]);
    } else {
      before[f] = "<missing>";
    }
  }
  std::vector<PendingOutput> outputs;
  std::map<std::string, std::string> expected = before;
  bool fails = false;
  const int count = in.ConsumeIntegralInRange<int>(0, 6);
  for (int i = 0; i < count; ++i) {
    const Name& n = kNames[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kNames) - 1)];
    std::string bytes = in.ConsumeRandomLengthString(in.ConsumeBool() ? 100000 : 200);
    const std::string path = n.Path[0] == '/' ? n.Path : dir + "/" + n.Path;
    if (*n.File != '\0') expected[n.File] = bytes;
    fails = fails || n.Fails;
    outputs.push_back({path, std::move(bytes)});
  }

  const OutputGroupResult r = WriteOutputGroup(outputs);
  NoTemporaryFileIn(dir);
  NoTemporaryFileIn(dir + "/sub");
  if (r.Ok == fails) Fail(r.Ok ? "succeeded over a target it cannot write" : "failed", r.Message);
  if (!r.Ok && r.Message.size() < 17) Fail("a short message", r.Message);
  if (!r.Ok && r.Message.compare(r.Message.size() - 17, 17, "; nothing written") != 0)
    Fail("something written", r.Message);
  for (const char* f : kFiles)
    if (fuzz::GetFile(dir + "/" + f) != (r.Ok ? expected : before)[f])
      Fail(r.Ok ? "a file without its bytes" : "a file changed by a failed group", f);

  if (TargetIdentity(dir + "/link") != TargetIdentity(dir + "/./a") && before["a"] != "<missing>")
    Fail("a link and its file are two targets");
  return 0;
}
