// SPDX-License-Identifier: MIT
#pragma once
// tronkel-server's own service, store and HTTPS front, run inside a test on a free loopback
// port, with a certificate made for it and a clock the test can move on by whole days.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/http_server.h"
#include "server/service.h"
#include "server/settings.h"
#include "server/store.h"
#include "tests/support/temp_dir.h"

namespace tronkel::test {

class RealScoreServer {
 public:
  // db: "sqlite:" alone for a file in the server's own folder, else any db setting.
  explicit RealScoreServer(const std::string& db = "sqlite:",
                           server::ServerSettings settings = testSettings());
  ~RealScoreServer();
  RealScoreServer(const RealScoreServer&) = delete;
  RealScoreServer& operator=(const RealScoreServer&) = delete;

  // Generous limits: the tests' clients all come from 127.0.0.1.
  static server::ServerSettings testSettings();

  std::string baseUrl() const { return "https://localhost:" + std::to_string(port_) + "/"; }
  std::string caFile() const { return settings_.certFile; }
  std::string secret() const { return settings_.secret; }
  int port() const { return port_; }
  server::Store& store() { return *store_; }
  server::ScoreService& service() { return *service_; }
  // The clock runs with the real one, this many days ahead.
  void advanceDays(int days) { offsetMicros_ += int64_t(days) * 86400 * 1000000; }
  int64_t now() const;
  int64_t currentSeason() const;
  std::vector<std::string> logLines() const;

 private:
  TempDir dir_;
  server::ServerSettings settings_;
  std::atomic<int64_t> offsetMicros_{0};
  std::unique_ptr<server::Store> store_;
  std::unique_ptr<server::ScoreService> service_;
  std::unique_ptr<server::HttpServer> http_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex logMutex_;
  std::vector<std::string> log_;
};

}  // namespace tronkel::test
