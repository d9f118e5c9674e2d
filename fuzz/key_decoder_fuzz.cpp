// The terminal's key decoder on any bytes at any pace: every code is a
// PC key code, an extended key's 0 is always followed by its scan code,
// and after a quiet spell nothing is held back.
#include <cstdio>
#include <vector>

#include "fuzz_support.h"
#include "platform/terminal/key_decoder.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "key_decoder: %s\n", what);
  std::abort();
}

void Drain(tarq::terminal::KeyDecoder& d, std::vector<int>& keys) {
  while (d.HasKey()) keys.push_back(d.TakeKey());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  tarq::terminal::KeyDecoder decoder(in.ConsumeBool());
  std::vector<int> keys;
  while (in.remaining_bytes() > 0) {
    if (in.ConsumeIntegralInRange<int>(0, 15) == 0)
      decoder.Timeout(in.ConsumeIntegralInRange<int>(0, 1100));
    else
      decoder.Add(in.ConsumeIntegral<std::uint8_t>());
    if (in.ConsumeBool()) Drain(decoder, keys);
  }
  decoder.Timeout(decoder.HoldMs());
  Drain(decoder, keys);
  if (decoder.Pending()) Fail("bytes held after a quiet spell");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] < 0 || keys[i] > 255) Fail("code outside 0..255");
    if (keys[i] == 0) {
      if (++i == keys.size()) Fail("extended key without its scan code");
    }
  }
  return 0;
}
