// SPDX-License-Identifier: MIT
#include "tests/support/real_score_server.h"

#include <chrono>
#include <stdexcept>

#include "server/certificate.h"
#include "server/season.h"

namespace tronkel::test {

// Runs the real score service inside the test process. The constructor makes a certificate, opens
// the store, puts the service on the store and the HTTP front on the service, then serves on a
// thread of its own until the destructor ends it. Port, folder and log belong to the object, and
// both service and front write to the one log.
server::ServerSettings RealScoreServer::testSettings() {
  server::ServerSettings s = server::ServerSettings::defaults();
  s.listenPort = 0;
  s.secret = "Srv7Test42";
  s.requestsPerSecond = 0;
  s.maxConnections = 64;
  s.maxConnectionsPerAddress = 64;
  s.timeoutSeconds = 1;  // idle connections close soon, so that stopping never waits long
  return s;
}

RealScoreServer::RealScoreServer(const std::string& db, server::ServerSettings settings)
    : settings_(std::move(settings)) {
  settings_.certFile = (dir_.path() / "cert.pem").string();
  settings_.keyFile = (dir_.path() / "key.pem").string();
  settings_.db = db == "sqlite:" ? "sqlite:" + (dir_.path() / "scores.sqlite").string() : db;
  std::string error;
  if (!server::makeCertificate({}, 7, settings_.certFile, settings_.keyFile, error))
    throw std::runtime_error(error);
  store_ = server::openStore(settings_.db);
  auto log = [this](const std::string& line) {
    std::lock_guard lock(logMutex_);
    log_.push_back(line);
  };
  service_ = std::make_unique<server::ScoreService>(
      *store_, settings_.secret, settings_.seasonDays, [this] { return now(); }, log);
  http_ = std::make_unique<server::HttpServer>(*service_, settings_, log);
  if (!http_->bind(error)) throw std::runtime_error(error);
  // Read only after bind(), since the settings ask for port 0 and the real number is chosen there.
  port_ = http_->port();
  thread_ = std::thread([this] { http_->run(); });
  // A stop only takes hold on a running server.
  while (!http_->running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

RealScoreServer::~RealScoreServer() {
  // The stop has to come first: join() waits for run() to return.
  http_->stop();
  thread_.join();
}

int64_t RealScoreServer::now() const { return server::ScoreService::systemClock() + offsetMicros_; }

int64_t RealScoreServer::currentSeason() const {
  // now() counts microseconds, so it is divided down to whole seconds for the calendar.
  return server::SeasonCalendar(settings_.seasonDays).startOf(now() / 1000000);
}

std::vector<std::string> RealScoreServer::logLines() const {
  std::lock_guard lock(logMutex_);
  return log_;
}

}  // namespace tronkel::test
