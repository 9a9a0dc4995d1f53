// SPDX-License-Identifier: MIT
#include "server/season.h"

#include <chrono>
#include <cstdio>

namespace tronkel::server {

namespace {
constexpr int64_t kFirstMonday = 4 * 86400;  // 1970-01-05 00:00 UTC
}

int64_t SeasonCalendar::startOf(int64_t t) const {
  int64_t since = t - kFirstMonday;
  int64_t n = since / length_;
  // With weekly seasons and t = 0, since is -345600: the division gives 0 with a negative
  // remainder, so n becomes -1 and the season starts at -259200, Monday 1969-12-29.
  if (since % length_ < 0) --n;  // moments before the first Monday round down too
  return kFirstMonday + n * length_;
}

std::string utcDate(int64_t unixSeconds) {
  using namespace std::chrono;
  // Flooring, not truncating, keeps moments before 1970 on their own day.
  year_month_day d{floor<days>(sys_seconds{seconds{unixSeconds}})};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()),
                unsigned(d.day()));
  return buf;
}

}  // namespace tronkel::server
