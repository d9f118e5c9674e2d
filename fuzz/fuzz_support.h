// What the fuzz targets share: a keyboard that plays a fixed list of keys
// and then stops the screen, a clock that never sleeps, a scratch
// directory for the files, and numbers of every kind drawn from the input.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "build.h"
#include "platform/clock.h"
#include "platform/graphics_display.h"
#include "platform/keyboard.h"
#include "platform/printer.h"

namespace tarq::fuzz {

// Thrown when a screen asks for more keys than were planned: the normal
// end of one input.
struct KeysDone {};

class PlannedKeyboard : public Keyboard {
 public:
  explicit PlannedKeyboard(std::vector<int> codes) : codes_(std::move(codes)) {}
  bool KeyPressed() override { return next_ < codes_.size(); }
  int ReadKey() override {
    if (next_ >= codes_.size()) throw KeysDone{};
    return codes_[next_++];
  }

 private:
  std::vector<int> codes_;
  std::size_t next_ = 0;
};

class NoClock : public Clock {
 public:
  void Delay(int) override {}
};

// A display that takes every picture and shows nothing.
class NoDisplay : public GraphicsDisplay {
 public:
  bool Open(const Framebuffer&) override { return true; }
  void Show(const Framebuffer&) override { ++shown; }
  void Close() override {}
  int shown = 0;
};

// A printer that counts the bytes it is sent.
class CountingPrinter : public PrinterPort {
 public:
  long Send(std::span<const std::uint8_t> bytes, int) override {
    sent += bytes.size();
    return static_cast<long>(bytes.size());
  }
  std::string Error() const override { return {}; }
  std::size_t sent = 0;
};

// One scratch directory for the whole fuzzing process, removed at exit; in
// memory where the machine has /dev/shm, so that the writes' fsync is free.
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::string pattern =
        access("/dev/shm", W_OK) == 0 ? "/dev/shm/tarq-fuzz-XXXXXX" : "/tmp/tarq-fuzz-XXXXXX";
    char* name = pattern.data();
    if (mkdtemp(name) == nullptr) std::abort();
    std::string path = name;
    static std::string forCleanUp = path;
    std::atexit([] { std::system(("rm -rf '" + forCleanUp + "'").c_str()); });
    return path;
  }();
  return dir;
}

inline void PutFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

inline std::string GetFile(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return "<missing>";
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

// A number of any kind: the raw bits of a double, a small integer, a
// mantissa times a power of ten over the whole range of Float, or one of
// the special values.
inline Float AnyFloat(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return static_cast<Float>(in.ConsumeFloatingPoint<double>());
    case 1:
      return static_cast<Float>(in.ConsumeIntegralInRange<int>(-20, 20));
    case 2: {
      constexpr int maxExp = std::numeric_limits<Float>::max_exponent10;
      Float m = static_cast<Float>(in.ConsumeIntegralInRange<int>(-9999, 9999)) / 1000;
      int e = in.ConsumeIntegralInRange<int>(-maxExp - 20, maxExp);
      return m * std::pow(static_cast<Float>(10), static_cast<Float>(e));
    }
    default: {
      constexpr Float specials[] = {0,
                                    -0.0,
                                    std::numeric_limits<Float>::infinity(),
                                    -std::numeric_limits<Float>::infinity(),
                                    std::numeric_limits<Float>::quiet_NaN(),
                                    std::numeric_limits<Float>::max(),
                                    -std::numeric_limits<Float>::max(),
                                    std::numeric_limits<Float>::min(),
                                    std::numeric_limits<Float>::denorm_min(),
                                    std::numeric_limits<Float>::epsilon()};
      return specials[in.ConsumeIntegralInRange<int>(0, std::size(specials) - 1)];
    }
  }
}

}  // namespace tarq::fuzz
