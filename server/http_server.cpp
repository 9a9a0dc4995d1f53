// SPDX-License-Identifier: MIT
#include "server/http_server.h"

#include <cstdio>

#include "server/http_engine.h"
#include "server/limits.h"
#include "server/metrics.h"

namespace tronkel::server {

namespace {

// What a client sent, as it may go in a log line: printable, and short.
std::string loggable(const std::string& text, size_t most) {
  // An empty text becomes "-", so the log line keeps the same number of fields when a request had
  // no readable method or path.
  if (text.empty()) return "-";
  std::string out;
  // The range starts above the space, so a client's text can neither add a field nor begin a log
  // line of its own. Each byte outside it becomes one '?'. The dots come on top of the limit: a
  // method of 20 characters with a limit of 16 gives 16 characters and "...".
  for (char c : text.substr(0, most)) out += (c >= 0x21 && c <= 0x7E) ? c : '?';
  if (text.size() > most) out += "...";
  return out;
}

// Without a '?' find() gives npos and substr() takes the whole target; "/healthz?x=1" gives
// "/healthz".
std::string pathOf(const std::string& target) { return target.substr(0, target.find('?')); }

// The path as a label of the figures: one of a few, whatever a client asks for.
std::string pathLabel(const std::string& path) {
  if (path == "/healthz" || path == "/metrics") return path;
  // A known path gets the same label with or without its leading slash, so it doesn't count as two
  // series.
  if (ScoreService::knownPath(path)) return path.front() == '/' ? path : "/" + path;
  return "other";
}

// The last address a proxy appended, which is the one that proxy saw.
std::string forwardedAddress(const std::string& list, const std::string& peer) {
  size_t comma = list.rfind(',');
  // For "a, b" the comma is at 1 and the text from 2 on is " b", whose spaces are trimmed next. An
  // empty rest, as in "a,", falls back to the peer.
  std::string last = list.substr(comma == std::string::npos ? 0 : comma + 1);
  while (!last.empty() && last.front() == ' ') last.erase(0, 1);
  while (!last.empty() && last.back() == ' ') last.pop_back();
  return last.empty() ? peer : last;
}

}  // namespace

// The settings are copied but the service is held by reference, so it must outlive the server. The
// budget, the engine and the pool don't exist until bind().
HttpServer::HttpServer(ScoreService& service, const ServerSettings& settings, Log log)
    : service_(service),
      settings_(settings),
      log_(std::move(log)),
      metrics_(std::make_unique<ServerMetrics>()) {}

HttpServer::~HttpServer() {
  stop();
  // Joins the workers while the engine, the metrics and the service are still there, since queued
  // tasks use all three.
  pool_.reset();
  engine_.reset();
}

bool HttpServer::bind(std::string& error) {
  budget_ = std::make_unique<RequestBudget>(settings_.requestsPerSecond, settings_.requestBurst);
  EngineSettings e;
  e.host = settings_.listenHost;
  e.port = settings_.listenPort;
  e.certFile = settings_.certFile;
  e.keyFile = settings_.keyFile;
  e.maxConnections = size_t(settings_.maxConnections);
  // Behind a proxy every connection comes from the proxy.
  e.maxConnectionsPerAddress =
      settings_.forwardedFor ? 0 : size_t(settings_.maxConnectionsPerAddress);
  e.idle = std::chrono::seconds(settings_.timeoutSeconds);
  e.write = std::chrono::seconds(settings_.timeoutSeconds);
  e.header = std::chrono::seconds(settings_.headerTimeoutSeconds);
  e.body = std::chrono::seconds(settings_.bodyTimeoutSeconds);
  e.request = std::chrono::seconds(settings_.requestTimeoutSeconds);
  e.maxBody = ScoreService::kMaxBody;
  e.readForwardedFor = settings_.forwardedFor;
  if (!settings_.corsOrigin.empty())
    e.commonHeaders = {{"Access-Control-Allow-Origin", settings_.corsOrigin}, {"Vary", "Origin"}};

  HttpEngine::Observer observer;
  // The figures get a label from a small set while the log gets the path itself, cut short. The
  // query string reaches neither.
  observer.exchanged = [this](const HttpExchange& x) {
    const std::string path = pathOf(x.target);
    metrics_->answered(x.method.empty() ? "other" : pathLabel(path), x.status, x.milliseconds);
    char figures[64];
    std::snprintf(figures, sizeof figures, " %d %.1f ms %zu B", x.status, x.milliseconds,
                  x.bytesSent);
    if (log_) log_(loggable(x.method, 16) + " " + loggable(path, 120) + figures);
  };
  observer.refused = [this](Refusal r) { metrics_->refused(refusalName(r)); };
  engine_ = std::make_unique<HttpEngine>(
      e, [this](HttpRequest&& r, HttpEngine::Reply reply) { handle(std::move(r), reply); },
      observer);
  bool certificate = false;
  if (!engine_->bind(error, certificate)) {
    if (certificate) error += " (make a pair with --make-cert DIR)";
    // Without an engine run() and stop() do nothing and running() is false, so a failed bind()
    // leaves a server that can still be destroyed.
    engine_.reset();
    return false;
  }
  if (engine_->connectionLimit() < e.maxConnections && log_)
    log_("max_connections is " + std::to_string(e.maxConnections) + " but this process may open " +
         "only enough files for " + std::to_string(engine_->connectionLimit()) +
         " (raise its limit of open files)");
  pool_ = std::make_unique<WorkerPool>(size_t(settings_.storeWorkers));
  port_ = engine_->port();
  return true;
}

// Answers directly what needs no service and queues the rest, so a slow database holds up workers
// and not the calling thread. The budget is charged before the method is looked at, so /healthz,
// /metrics and refused methods cost a token too.
void HttpServer::handle(HttpRequest&& r, std::function<void(HttpReply)> reply) {
  auto answer = [this](int status, std::string body, std::string type = "text/plain") {
    HttpReply a{status, std::move(type), std::move(body), {}, false};
    if (!settings_.corsOrigin.empty())
      a.headers = {{"Access-Control-Allow-Origin", settings_.corsOrigin}, {"Vary", "Origin"}};
    return a;
  };
  const std::string address =
      settings_.forwardedFor ? forwardedAddress(r.forwardedFor, r.peer) : r.peer;
  // The engine has read the whole request, body and all, so the connection may go on.
  if (!budget_->take(address)) {
    metrics_->refused("rate_limit");
    HttpReply a = answer(429, "0_");
    a.headers.emplace_back("Retry-After", "1");
    return reply(std::move(a));
  }
  std::string path = pathOf(r.target);
  if (r.method == "POST") {
    // The request doesn't outlast this call, so the task owns the path, type and body it needs.
    pool_->enqueue([this, answer, reply, path = std::move(path), type = std::move(r.contentType),
                    body = std::move(r.body)] {
      Answer a = service_.handle(path, type, body);
      reply(answer(a.status, std::move(a.text), "text/plain; charset=utf-8"));
    });
    return;
  }
  if (r.method == "OPTIONS") {
    // Without a configured origin a preflight request is refused like any other unsupported
    // method.
    if (settings_.corsOrigin.empty()) {
      HttpReply a = answer(405, "0_");
      a.headers.emplace_back("Allow", "POST");
      return reply(std::move(a));
    }
    HttpReply a = answer(204, "");
    a.headers.emplace_back("Access-Control-Allow-Methods", "POST");
    a.headers.emplace_back("Access-Control-Allow-Headers", "Content-Type");
    // Lets a browser remember the preflight answer for 86400 seconds, one day.
    a.headers.emplace_back("Access-Control-Max-Age", "86400");
    return reply(std::move(a));
  }
  if (r.method == "GET" && path == "/healthz") {
    // The health check asks the database and may block, so it waits its turn among the workers.
    pool_->enqueue([this, answer, reply] {
      reply(service_.healthy() ? answer(200, "ok\n")
                               : answer(503, "the database does not answer\n"));
    });
    return;
  }
  if (r.method == "GET" && path == "/metrics") {
    pool_->enqueue([this, answer, reply] {
      reply(answer(200, metrics_->text(engine_->openConnections()) + service_.metricsText(),
                   "text/plain; version=0.0.4; charset=utf-8"));
    });
    return;
  }
  // Reached by other methods and by a GET of any path but the two above.
  HttpReply a = answer(405, "0_");
  a.headers.emplace_back("Allow", "POST");
  reply(std::move(a));
}

void HttpServer::run() {
  if (engine_) engine_->run();
}

bool HttpServer::running() const { return engine_ && engine_->running(); }

void HttpServer::stop() {
  if (engine_) engine_->stop();
}

}  // namespace tronkel::server
