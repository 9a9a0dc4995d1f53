// SPDX-License-Identifier: MIT
#pragma once
// The score service over HTTPS: the certificate and key of the settings, the limits, the
// operator's /healthz and /metrics, and one log line a request.
#include <functional>
#include <memory>
#include <string>

#include "server/service.h"
#include "server/settings.h"

namespace tronkel::server {

class HttpEngine;
struct HttpRequest;
struct HttpReply;
class RequestBudget;
class ServerMetrics;
class WorkerPool;

class HttpServer {
 public:
  using Log = std::function<void(const std::string&)>;

  HttpServer(ScoreService& service, const ServerSettings& settings, Log log);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Loads the certificate and binds the address. False with a one-line reason.
  bool bind(std::string& error);
  int port() const { return port_; }
  // Serves until stop(), from any thread.
  void run();
  bool running() const;
  // Takes hold only while the server runs.
  void stop();

 private:
  void handle(HttpRequest&& request, std::function<void(HttpReply)> reply);

  ScoreService& service_;
  ServerSettings settings_;
  Log log_;
  std::unique_ptr<ServerMetrics> metrics_;
  std::unique_ptr<RequestBudget> budget_;
  std::unique_ptr<HttpEngine> engine_;
  std::unique_ptr<WorkerPool> pool_;  // goes before the engine, whose connections it answers
  int port_ = 0;
};

}  // namespace tronkel::server
