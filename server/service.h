// SPDX-License-Identifier: MIT
#pragma once
// The score server's answers to the game's five requests, apart from the network: a path, a
// content type and a body in, a status and a text out.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "server/season.h"
#include "server/store.h"

namespace tronkel::server {

struct Answer {
  int status = 200;
  std::string text;
};

class ScoreService {
 public:
  // Microseconds since 1970 UTC; tests bring a clock of their own to turn the seasons.
  using Clock = std::function<int64_t()>;
  using Log = std::function<void(const std::string&)>;

  static constexpr size_t kMaxBody = 4096;
  static constexpr int kMaxLines = 100;
  static constexpr int64_t kMaxScore = 1000000000;

  ScoreService(Store& store, std::string secret, int seasonDays, Clock clock = systemClock,
               Log log = {});

  // The path as requested, with or without its leading "/".
  Answer handle(const std::string& path, const std::string& contentType, const std::string& body);
  static bool knownPath(const std::string& path);

  // For the operator's endpoints: whether the store answers now (GET /healthz), and the store's
  // own figures as Prometheus text lines (GET /metrics appends them to the server's).
  bool healthy();
  std::string metricsText();

  static int64_t systemClock();
  // What a table shows in place of another player's id: a keyed hash of it, below 2^53.
  int64_t publicNumber(int64_t id) const;

 private:
  Answer submit(Board board, const std::map<std::string, std::string>& form);
  Answer fetch(Board board, const std::map<std::string, std::string>& form);
  Answer seasonCheck(const std::map<std::string, std::string>& form);
  int64_t seasonAt(int64_t micros) const;

  Store& store_;
  std::string secret_;
  SeasonCalendar calendar_;
  Clock clock_;
  Log log_;
  std::atomic<uint64_t> storeErrors_{0};
};

}  // namespace tronkel::server
