// SPDX-License-Identifier: MIT
// The browser build's stand-ins, checked against the desktop's library on the same inputs.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/web/shortest_double.h"

namespace {

// The reference text. std::to_chars without a precision gives the shortest digits that read back
// as the same double, at most 24 characters, so 64 bytes are ample. It writes no terminating zero,
// hence the string ends at r.ptr.
std::string viaLibrary(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string viaStandIn(double v) {
  char buf[64];
  auto r = tk::web::shortestDouble(buf, buf + sizeof buf, v);
  // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

TEST(ShortestDouble, WritesWhatToCharsWrites) {
  // The form matters as much as the digits: the shorter of fixed and scientific wins, and a tie
  // goes to fixed. So 0.001 stays "0.001" (five characters each way) while 0.0001 becomes "1e-04".
  // Comparing text also tells -0.0 from 0.
  const double cases[] = {0.1,
                          0.5,
                          -2.75,
                          1.0 / 3,
                          2.0 / 3,
                          1e-7,
                          1.5e-300,
                          1e21,
                          1.25e22,
                          1e100,
                          123456.5,
                          0.001,
                          0.0001,
                          1e-5,
                          100.25,
                          1e16,
                          1.5e17,
                          -0.0,
                          5e-324,
                          1e308,
                          4.35,
                          0.30000000000000004,
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::min(),
                          9007199254740993.0,
                          123e18};
  for (double v : cases) EXPECT_EQ(viaStandIn(v), viaLibrary(v)) << v;
}

TEST(ShortestDouble, AgreesOnRandomValuesOfEveryScale) {
  // The fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 20000; ++i) {
    double v = mantissa(rng) * std::pow(10.0, exponent(rng));
    ASSERT_EQ(viaStandIn(v), viaLibrary(v)) << v;
  }
  // Raw bit patterns reach the far ends of the range and the subnormals.
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // An exponent field of all ones, about one pattern in 2048, is an infinity or a NaN.
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(viaStandIn(v), viaLibrary(v)) << v;
  }
}

TEST(ShortestDouble, ReportsATooSmallBuffer) {
  char buf[4];
  // "0.123456" needs eight characters and only four are offered.
  auto r = tk::web::shortestDouble(buf, buf + sizeof buf, 0.123456);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
}

}  // namespace
