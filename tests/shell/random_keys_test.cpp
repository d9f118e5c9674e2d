// The whole program on the doubles under long random key sequences: it
// only ever ends in a designed way, never hangs, and writes files only
// inside its own directory. Each seed plays its keys session after
// session: when the program ends, it starts again with the keys left.
//
// TARQ_RANDOM_SEEDS and TARQ_RANDOM_KEYS make the run longer (defaults 20
// seeds of 2000 keys); TARQ_RANDOM_FIRST_SEED moves the seeds;
// TARQ_RANDOM_SECONDS is the time one seed may take (default 60, for slow
// runs such as valgrind's).
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "support/harness.h"

namespace tarq::test {
namespace {

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

// Keys of every kind, in the proportions that keep the program busy: few
// Esc (each one at the main menu ends a session), many arrows and Enters.
class KeyMaker {
 public:
  explicit KeyMaker(unsigned seed) : rng_(seed) {}

  Keys Make(std::size_t count) {
    Keys keys;
    while (keys.Codes.size() < count) Add(keys);
    keys.Codes.resize(count);
    return keys;
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // Any ordinary code but the path separator: names typed at random then
  // always stand for files in the run's own directory.
  int Ordinary() {
    int c;
    do c = 1 + Pick(255);
    while (c == '/');
    return c;
  }

  void Add(Keys& keys) {
    static const char* const kNumbers[] = {"0",
                                           "1",
                                           "-1",
                                           "2.5",
                                           "20",
                                           "21",
                                           "-3",
                                           "100",
                                           "101",
                                           "1e300",
                                           "-1e300",
                                           "1e-300",
                                           "1E30",
                                           "1e309",
                                           "$14",
                                           "$FFFF",
                                           ".5",
                                           "5.",
                                           "0.10",
                                           "0.09",
                                           "1e6",
                                           "-0",
                                           "99999999999999999999",
                                           "1.7976931348623157E308",
                                           " 7",
                                           "7 ",
                                           "1e",
                                           "--1",
                                           "4.9E-324",
                                           "3",
                                           "45"};
    static const char* const kNames[] = {
        "PLANT", "a b",      "*.*",          "*.XFR", "\xE4\xF6\xFC.XFR", "x\x01y",  "..",
        ".",     "LEAD.XFR", "ROOTTARQ.PLT", "OUT.",  "????????.???",     "\x1b[31m"};
    static const int kScans[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 71,
                                 72, 73, 75, 77, 79, 80, 81, 82, 83, 15, 1};
    const int kind = Pick(100);
    if (kind < 30) {
      keys.Ext(72 + 8 * Pick(2));  // Up or Down, the menus' keys
    } else if (kind < 40) {
      keys.Ext(75 + 2 * Pick(2));  // Left or Right
    } else if (kind < 55) {
      keys.Enter();
    } else if (kind < 56) {
      keys.Esc();
    } else if (kind < 68) {
      keys.Key(Ordinary());
    } else if (kind < 74) {
      keys.Ext(kScans[Pick(static_cast<int>(std::size(kScans)))]);
    } else if (kind < 75) {
      keys.Ext(1 + Pick(255));
    } else if (kind < 86) {
      keys.Line(kNumbers[Pick(static_cast<int>(std::size(kNumbers)))]);
    } else if (kind < 91) {
      keys.Line(kNames[Pick(static_cast<int>(std::size(kNames)))]);
    } else if (kind < 94) {
      std::string name;
      for (int n = Pick(300); n > 0; --n) name.push_back(static_cast<char>(Ordinary()));
      keys.Line(name);
    } else if (kind < 97) {
      const int burst = 5 + Pick(25);
      const int which = Pick(4);
      for (int i = 0; i < burst; ++i) {
        if (which == 0)
          keys.Enter();
        else if (which == 1)
          keys.Down();
        else if (which == 2)
          keys.Up();
        else
          keys.Key(Pick(2) != 0 ? 'y' : 'p');
      }
    } else if (kind < 99) {
      keys.Text(Pick(2) != 0 ? "y" : "n");
    } else {
      keys.Key(key::Esc).Key(key::Esc);
    }
  }

  std::mt19937 rng_;
};

// The real file services on the run's directory, refusing and recording
// every write of a name that would land outside it.
class ConfinedFiles : public FileSystem {
 public:
  explicit ConfinedFiles(PosixFileSystem& inner) : inner_(inner) {}
  FileKind Kind(const std::string& name) override { return inner_.Kind(name); }
  FileResult ReadLines(const std::string& name, ReadLimits limits,
                       std::vector<std::string>& lines) override {
    return inner_.ReadLines(name, limits, lines);
  }
  FileResult WriteLines(const std::string& name, const std::vector<std::string>& lines) override {
    if (name.find('/') != std::string::npos) {
      outside.push_back(name);
      return FileResult::Failure("outside the run's directory");
    }
    ++writes;
    return inner_.WriteLines(name, lines);
  }
  FileResult ListDirectory(const std::string& dir, std::vector<DirEntry>& entries) override {
    return inner_.ListDirectory(dir, entries);
  }
  bool SameFile(const std::string& a, const std::string& b) override {
    return inner_.SameFile(a, b);
  }

  std::vector<std::string> outside;
  int writes = 0;

 private:
  PosixFileSystem& inner_;
};

// Aborts the whole test program when one seed runs longer than it may: a
// hang would otherwise only show as the test's time-out.
class Watchdog {
 public:
  Watchdog(unsigned seed, std::chrono::seconds limit)
      : thread_([this, seed, limit] {
          std::unique_lock lock(mutex_);
          if (!cv_.wait_for(lock, limit, [this] { return done_; })) {
            std::fprintf(stderr, "random keys: seed %u did not finish in %lld s\n", seed,
                         static_cast<long long>(limit.count()));
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    cv_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

bool Shows(const RunResult& r, const std::string& text) {
  return r.Dump.find(text) != std::string::npos;
}

// The designed ends: the closing banner (Quit or Esc), the fatal input
// errors of the entry screens, the factored form's failed root search, the
// refusal of an invalid print mode, and the graphics start-up failures.
bool DesignedEnd(const RunResult& r) {
  if (r.ExitCode == 0)
    return Shows(r, "Normal termination") || Shows(r, "Fatal operation error #") ||
           Shows(r, "Failure to find a root in procedure GETFACTORFORM") ||
           Shows(r, "Graphics mode requested invalid");
  if (r.ExitCode == 1) return Shows(r, "Graphics system error: ") || Shows(r, "Small: ");
  return false;
}

void CopyExamples(const TempDir& dir) {
  const std::filesystem::path examples = std::filesystem::path(TARQ_SOURCE_DIR) / "examples";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(examples, ec))
    std::filesystem::copy_file(e.path(), std::filesystem::path(dir.Path()) / e.path().filename(),
                               ec);
}

struct SeedFigures {
  std::size_t keys = 0;
  int sessions = 0, writes = 0, fileFaults = 0, printerFaults = 0;
};

// The files of a directory with their bytes.
std::map<std::string, std::string> Contents(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : dir.Names()) files[name] = dir.Get(name);
  return files;
}

// Every third seed runs on file services whose writes (or reads) fail at
// one stage, every third on a printer that fails after some bytes.
constexpr FaultAt kStages[] = {FaultAt::Create, FaultAt::Write, FaultAt::Close, FaultAt::Rename,
                               FaultAt::Read};

// What a session may begin with before its random keys, so that the
// screens behind a transfer function are reached often: nothing, reading
// an example file (then calculating, then the file menu), or a polynomial
// typed in, (s + 2) / (s^2 + 3s + 2) or 1 / s^20, with a gain limit from
// the ends of the range, then Calc & Plot.
Keys Prelude(std::mt19937& rng) {
  const Keys readFirst = Keys().Down(6).Enter().Down(2).Enter().Enter().Enter();
  static const char* const kGains[] = {"25", "0", "-5", "1e30", "1e-300", "1e300"};
  const char* gain = kGains[std::uniform_int_distribution<int>(0, 5)(rng)];
  Keys typed = Keys().Enter();
  if (std::uniform_int_distribution<int>(0, 1)(rng) == 0) {
    typed.Line("1").Line("1").Line("2").Line("2").Line("1").Line("3").Line("2");
  } else {
    typed.Line("0").Line("1").Line("20").Line("1");
    for (int i = 0; i < 20; ++i) typed.Line("0");
  }
  typed.Text("y").Line(gain).Enter();
  switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
    case 4:
    case 5:
      return typed;
    case 0:
      return {};
    case 1:
      return readFirst;
    case 2:
      return Keys(readFirst).Esc().Down(3).Enter().Enter();  // then Calc only
    default:
      return Keys(readFirst).Esc().Down(3).Enter().Enter().Down(6).Enter();  // and the file menu
  }
}

SeedFigures PlaySeed(unsigned seed, std::size_t count) {
  Watchdog watchdog(seed, std::chrono::seconds(EnvInt("TARQ_RANDOM_SECONDS", 60)));
  Keys all = KeyMaker(seed).Make(count);
  std::mt19937 preludes(seed);
  SeedFigures figures;
  for (bool exhausted = false; !exhausted;) {
    Keys session = Prelude(preludes).Then(all);
    ProgramRun run(session, StopAtKeyWait());
    CopyExamples(run.dir);
    const std::map<std::string, std::string> before = Contents(run.dir);
    const FaultAt stage = kStages[(seed / 3 + figures.sessions) % std::size(kStages)];
    std::unique_ptr<FaultyFileSystem> faulty;
    if (seed % 3 == 1) faulty = std::make_unique<FaultyFileSystem>(run.dir.Path(), stage, EIO);
    if (seed % 3 == 2) run.printer.failAfter = 100 + static_cast<long>(preludes() % 30000);
    ConfinedFiles confined(faulty ? *faulty : run.files);
    run.UseFiles(confined);
    RunResult r = run.Run();
    ++figures.sessions;
    figures.writes += confined.writes;
    if (faulty) {
      figures.fileFaults += faulty->Failures();
      // Under failing writes nothing may change: no file lost, none half
      // written, no temporary file left behind.
      if (stage != FaultAt::Read) {
        EXPECT_EQ(Contents(run.dir), before) << "seed " << seed;
      }
    }
    if (run.printer.failAfter >= 0 &&
        static_cast<long>(run.printer.bytes.size()) >= run.printer.failAfter)
      ++figures.printerFaults;
    EXPECT_TRUE(confined.outside.empty())
        << "seed " << seed << " wrote outside its directory: " << confined.outside.front();
    figures.keys += session.Codes.size() - r.KeysLeft;
    exhausted = r.Exhausted;
    if (exhausted) break;
    EXPECT_TRUE(DesignedEnd(r)) << "seed " << seed << " ended with " << r.ExitCode << ":\n"
                                << r.Dump;
    // A session ends inside its random keys or in its prelude; the keys
    // left are the random ones it did not reach.
    const std::size_t left = std::min(r.KeysLeft, all.Codes.size());
    if (!DesignedEnd(r) || left == all.Codes.size()) break;
    all.Codes.erase(all.Codes.begin(), all.Codes.end() - static_cast<std::ptrdiff_t>(left));
    exhausted = all.Codes.empty();
  }
  return figures;
}

TEST(RandomKeys, TheProgramOnlyEndsInADesignedWay) {
  const int seeds = EnvInt("TARQ_RANDOM_SEEDS", 20);
  const int keys = EnvInt("TARQ_RANDOM_KEYS", 2000);
  const unsigned first = static_cast<unsigned>(EnvInt("TARQ_RANDOM_FIRST_SEED", 1));
  SeedFigures total;
  for (unsigned seed = first; seed < first + static_cast<unsigned>(seeds); ++seed) {
    SeedFigures f = PlaySeed(seed, static_cast<std::size_t>(keys));
    total.keys += f.keys;
    total.sessions += f.sessions;
    total.writes += f.writes;
    total.fileFaults += f.fileFaults;
    total.printerFaults += f.printerFaults;
    if (HasFailure()) break;
  }
  EXPECT_GE(total.keys, static_cast<std::size_t>(seeds) * static_cast<std::size_t>(keys));
  std::printf(
      "random keys: %d seeds, %zu keys, %d sessions, %d writes, %d file faults and %d printer "
      "faults injected\n",
      seeds, total.keys, total.sessions, total.writes, total.fileFaults, total.printerFaults);
}

}  // namespace
}  // namespace tarq::test
