// The program's one pseudo-random generator.
//
// A 32-bit linear congruential generator, seed := seed * 134775813 + 1
// mod 2^32, starting from 0 and never reseeded. The locus calculation and
// the factored-form entry draw from the same object (held in the program
// state), so what one draws shifts what the other gets, but two runs with
// the same inputs draw the same numbers. From seed 0 the first Next(20) is
// 0 (the new seed is 1) and the next is 16.
#pragma once

#include <cstdint>

#include "build.h"

namespace tarq {

class Random {
 public:
  // An integer in 0..n-1: the upper 16 bits of the new seed, mod n (n >= 1).
  int Next(int n) { return static_cast<int>((Step() >> 16) % static_cast<std::uint32_t>(n)); }
  // A real in [0, 1): the new seed over 2^32.
  Float NextReal() { return static_cast<Float>(Step()) / static_cast<Float>(4294967296.0); }
  std::uint32_t Seed() const { return seed_; }

 private:
  std::uint32_t Step() {
    seed_ = seed_ * 134775813u + 1u;
    return seed_;
  }
  std::uint32_t seed_ = 0;
};

}  // namespace tarq
