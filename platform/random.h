// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <initializer_list>
#include <random>

namespace tk {

// The one source of randomness of a run. The same seed gives the same run.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { seed_(seed); }
  void seed(uint64_t s) { seed_(s); }
  uint64_t seedValue() const { return seed0_; }
  // Draws a new seed from this generator (a "re-seed" of the rules), so seeded runs repeat.
  void reseed() { seed_(engine_()); }

  double real01() { return double(engine_() >> 11) * 0x1.0p-53; }  // [0, 1)
  double real(double a, double b) { return a + (b - a) * real01(); }
  int64_t range(int64_t a, int64_t b);  // whole number from a to b, both ends included
  template <class T>
  T choose(std::initializer_list<T> items) {
    auto it = items.begin();
    return it[range(0, int64_t(items.size()) - 1)];
  }

 private:
  void seed_(uint64_t s) {
    seed0_ = s;
    engine_.seed(s);
  }
  std::mt19937_64 engine_;
  uint64_t seed0_ = 1;
};

}  // namespace tk
