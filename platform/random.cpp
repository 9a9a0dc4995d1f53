// SPDX-License-Identifier: MIT
#include "platform/random.h"

namespace tk {

int64_t Random::range(int64_t a, int64_t b) {
  if (b < a) std::swap(a, b);
  uint64_t span = uint64_t(b - a) + 1;
  if (span == 0) return int64_t(engine_());
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t v;
  do v = engine_();
  while (v >= limit);
  return a + int64_t(v % span);
}

}  // namespace tk
