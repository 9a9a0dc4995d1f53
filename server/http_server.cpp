// SPDX-License-Identifier: MIT
#include "server/http_server.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <chrono>
#include <cstdio>

#include "server/limits.h"

namespace tronkel::server {

namespace {

thread_local std::chrono::steady_clock::time_point requestStart;

// The path as it may go in a log line: printable, and short.
std::string loggable(const std::string& path) {
  std::string out;
  for (char c : path.substr(0, 120)) out += (c >= 0x21 && c <= 0x7E) ? c : '?';
  return out;
}

// The last address a proxy appended, which is the one that proxy saw.
std::string forwardedAddress(const httplib::Request& req) {
  std::string list = req.get_header_value("X-Forwarded-For");
  std::string last = list.substr(list.rfind(',') == std::string::npos ? 0 : list.rfind(',') + 1);
  while (!last.empty() && last.front() == ' ') last.erase(0, 1);
  while (!last.empty() && last.back() == ' ') last.pop_back();
  return last.empty() ? req.remote_addr : last;
}

// The library deletes the queue it is handed when it stops listening; the pool stays ours, so
// that a stop() at any moment finds it alive.
class BorrowedPool : public httplib::TaskQueue {
 public:
  explicit BorrowedPool(ConnectionPool& pool) : pool_(pool) {}
  void enqueue(std::function<void()> fn) override { pool_.enqueue(std::move(fn)); }
  void shutdown() override { pool_.shutdown(); }

 private:
  ConnectionPool& pool_;
};

}  // namespace

HttpServer::HttpServer(ScoreService& service, const ServerSettings& settings, Log log)
    : service_(service), settings_(settings), log_(std::move(log)) {}

HttpServer::~HttpServer() { stop(); }

bool HttpServer::bind(std::string& error) {
  server_ =
      std::make_unique<httplib::SSLServer>(settings_.certFile.c_str(), settings_.keyFile.c_str());
  if (!server_->is_valid()) {
    error = "cannot use the certificate " + settings_.certFile + " with the key " +
            settings_.keyFile + " (make a pair with --make-cert DIR)";
    server_.reset();
    return false;
  }
  budget_ = std::make_unique<RequestBudget>(settings_.requestsPerSecond, settings_.requestBurst);
  const bool perAddress = !settings_.forwardedFor;  // behind a proxy every connection is its own
  const size_t workers = size_t(settings_.maxConnections);
  const size_t share = perAddress ? size_t(settings_.maxConnectionsPerAddress) : workers;
  pool_ = std::make_unique<ConnectionPool>(workers, share);
  server_->new_task_queue = [this] { return new BorrowedPool(*pool_); };
  const time_t timeout = settings_.timeoutSeconds;
  server_->set_read_timeout(timeout);
  server_->set_write_timeout(timeout);
  server_->set_keep_alive_timeout(timeout);
  server_->set_keep_alive_max_count(1000);
  server_->set_payload_max_length(ScoreService::kMaxBody);
  server_->set_tcp_nodelay(true);  // a short answer goes out at once, not after the next ACK
  if (!settings_.corsOrigin.empty())
    server_->set_default_headers(
        {{"Access-Control-Allow-Origin", settings_.corsOrigin}, {"Vary", "Origin"}});

  server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    requestStart = std::chrono::steady_clock::now();
    if (!pool_->admit(req.remote_addr)) {
      res.status = 503;
      res.set_header("Connection", "close");
      res.set_content("0_", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    std::string address = settings_.forwardedFor ? forwardedAddress(req) : req.remote_addr;
    if (!budget_->take(address)) {
      res.status = 429;
      res.set_header("Retry-After", "1");
      res.set_content("0_", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
    Answer a = service_.handle(req.path, req.get_header_value("Content-Type"), req.body);
    res.status = a.status;
    res.set_content(a.text, "text/plain; charset=utf-8");
  });
  server_->Options(".*", [this](const httplib::Request&, httplib::Response& res) {
    res.status = settings_.corsOrigin.empty() ? 405 : 204;
    if (!settings_.corsOrigin.empty()) {
      res.set_header("Access-Control-Allow-Methods", "POST");
      res.set_header("Access-Control-Allow-Headers", "Content-Type");
      res.set_header("Access-Control-Max-Age", "86400");
    }
  });
  auto notAllowed = [](const httplib::Request&, httplib::Response& res) {
    res.status = 405;
    res.set_header("Allow", "POST");
    res.set_content("0_", "text/plain");
  };
  server_->Get(".*", notAllowed);
  server_->Put(".*", notAllowed);
  server_->Delete(".*", notAllowed);
  server_->Patch(".*", notAllowed);
  // Refusals made by the library itself (a body too long, a request it cannot read) say "0_"
  // like the service's own.
  server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) res.set_content("0_", "text/plain");
  });
  server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart)
            .count();
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1f ms", ms);
    log_(loggable(req.method) + " " + loggable(req.path) + " " + std::to_string(res.status) + " " +
         duration);
  });

  if (settings_.listenPort == 0) {
    port_ = server_->bind_to_any_port(settings_.listenHost);
  } else if (server_->bind_to_port(settings_.listenHost, settings_.listenPort)) {
    port_ = settings_.listenPort;
  }
  if (port_ <= 0) {
    error = "cannot listen on " + settings_.listenHost + ":" +
            std::to_string(settings_.listenPort) + " (in use, or not an address of this machine)";
    server_.reset();
    return false;
  }
  return true;
}

void HttpServer::run() {
  if (server_) server_->listen_after_bind();
}

bool HttpServer::running() const { return server_ && server_->is_running(); }

void HttpServer::stop() {
  if (!server_) return;
  if (pool_) pool_->stopping();
  server_->stop();
}

}  // namespace tronkel::server
