// SPDX-License-Identifier: MIT
#pragma once
// Seasons: back-to-back stretches of a fixed number of days, counted from a Monday 00:00 UTC, so
// that weekly seasons turn every Monday at midnight. A season is known by its start.
#include <cstdint>
#include <string>

namespace tronkel::server {

class SeasonCalendar {
 public:
  explicit SeasonCalendar(int days) : length_(int64_t(days) * 86400) {}
  // The start, in seconds since 1970 UTC, of the season that holds the moment.
  int64_t startOf(int64_t unixSeconds) const;
  int64_t lengthSeconds() const { return length_; }

 private:
  int64_t length_;
};

// "2026-12-21" for the day the moment falls on, UTC.
std::string utcDate(int64_t unixSeconds);

}  // namespace tronkel::server
