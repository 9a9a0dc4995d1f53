// SPDX-License-Identifier: MIT
#pragma once
// The server's figures for an operator's scraper, in the Prometheus text format: requests by
// path and status, refusals by reason, how long the answers took, the connections open.
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace tronkel::server {

class ServerMetrics {
 public:
  ServerMetrics();
  // path: a label from a short known list, never what a client sent.
  void answered(const std::string& path, int status, double milliseconds);
  void refused(const std::string& reason);
  std::string text(size_t openConnections) const;

  // The upper bounds of the latency buckets, in seconds.
  static constexpr std::array<double, 12> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                      0.1,   0.25,   0.5,   1,    2.5,   5};

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, uint64_t> requests_;
  std::map<std::string, uint64_t> refusals_;
  std::array<uint64_t, kBuckets.size()> buckets_{};
  uint64_t count_ = 0;
  double sumSeconds_ = 0;
};

}  // namespace tronkel::server
