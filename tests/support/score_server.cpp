// SPDX-License-Identifier: MIT
#include "tests/support/score_server.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <stdexcept>

#include "platform/settings.h"
#include "server/certificate.h"

namespace tronkel::test {

namespace {

// Plays a score server for tests with httplib. start() binds a port and serves on a second thread,
// where handle() records each POST and answers it from the path's queue or, when that is empty,
// from defaultReply(). The test thread changes answers and reads requests through methods that
// share mutex_ with the handlers. One condition variable tells waiting tests of arrivals, the
// other cuts delayed replies short when stop() is called.
std::string trimSlash(const std::string& path) {
  return !path.empty() && path[0] == '/' ? path.substr(1) : path;
}

// "a=1&b&c=x=y" gives (a, 1), (b, empty) and (c, x=y): only the first "=" splits a piece. A
// trailing "&" adds a last pair with both parts empty, while an empty body gives no pairs.
std::vector<std::pair<std::string, std::string>> parseForm(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> fields;
  if (body.empty()) return fields;
  size_t start = 0;
  for (;;) {
    size_t end = body.find('&', start);
    std::string piece =
        body.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t eq = piece.find('=');
    if (eq == std::string::npos)
      fields.emplace_back(piece, "");
    else
      fields.emplace_back(piece.substr(0, eq), piece.substr(eq + 1));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return fields;
}

bool isOneOf(const std::string& path, std::initializer_list<const char*> paths) {
  for (const char* p : paths)
    if (path == p) return true;
  return false;
}

}  // namespace

// The first of several fields with one name wins. A missing field gives nullopt, which differs
// from a field sent empty.
std::optional<std::string> ScoreServer::Req::field(const std::string& name) const {
  for (const auto& [k, v] : fields)
    if (k == name) return v;
  return std::nullopt;
}

ScoreServer::ScoreServer() : ScoreServer(Options{}) {}

// The secret set here takes the place of the member's initializer in the class, so an unchanged
// server agrees with the game's default settings.
ScoreServer::ScoreServer(Options options)
    : options_(std::move(options)), secret_(tk::Settings::defaults().server_secret) {}

ScoreServer::~ScoreServer() { stop(); }

std::string ScoreServer::caFile() const { return (dir_.path() / "server-cert.pem").string(); }
std::string ScoreServer::keyFile() const { return (dir_.path() / "server-key.pem").string(); }
std::string ScoreServer::baseUrl() const {
  return (options_.tls ? "https://localhost:" : "http://localhost:") + std::to_string(port_) + "/";
}

void ScoreServer::start() {
  std::string error;
  if (!server::makeCertificate({options_.dnsNames, options_.ipAddresses}, 7, caFile(), keyFile(),
                               error))
    throw std::runtime_error("score server certificate: " + error);
  std::unique_ptr<httplib::Server> server;
  if (options_.tls)
    server = std::make_unique<httplib::SSLServer>(caFile().c_str(), keyFile().c_str());
  else
    server = std::make_unique<httplib::Server>();
  // A TLS server is not valid when its certificate or key could not be loaded.
  if (!server->is_valid()) throw std::runtime_error("score server: TLS setup failed");
  // Idle connections close soon, so that stopping never waits long for one.
  server->set_keep_alive_timeout(1);
  server->Post(".*",
               [this](const httplib::Request& in, httplib::Response& out) { handle(in, out); });
  if (!allowOrigin_.empty()) {
    server->set_default_headers(
        {{"Access-Control-Allow-Origin", allowOrigin_}, {"Vary", "Origin"}});
    server->Options(".*", [](const httplib::Request&, httplib::Response& out) {
      out.status = 204;
      out.set_header("Access-Control-Allow-Methods", "POST");
      out.set_header("Access-Control-Allow-Headers", "Content-Type");
      out.set_header("Access-Control-Max-Age", "600");
    });
  }
  // The socket is bound before the thread starts, so the port is known, and baseUrl() usable, once
  // start() returns.
  port_ = server->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("score server: no free port on 127.0.0.1");
  // Kept only after the bind has worked; when start() throws earlier on a new object, stop() finds
  // no server and no thread.
  server_ = std::move(server);
  {
    std::lock_guard lock(mutex_);
    // Cleared for a start after a stop, or delayed replies would be sent at once.
    stopped_ = false;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only takes effect on a running server.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ScoreServer::stop() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that a handler cannot check the flag, miss the notification and then
    // sleep its whole delay.
    stopped_ = true;
  }
  stopping_.notify_all();
  if (server_) server_->stop();
  // Not joinable when never started or already stopped, which lets the destructor call stop()
  // again.
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

void ScoreServer::setSecret(std::string secret) {
  std::lock_guard lock(mutex_);
  secret_ = std::move(secret);
}
std::string ScoreServer::secret() const {
  std::lock_guard lock(mutex_);
  return secret_;
}
void ScoreServer::setNextId(int id) {
  std::lock_guard lock(mutex_);
  nextId_ = id;
}
void ScoreServer::setTable(std::string text) {
  std::lock_guard lock(mutex_);
  table_ = std::move(text);
}
void ScoreServer::setHiddenTable(std::string text) {
  std::lock_guard lock(mutex_);
  hiddenTable_ = std::move(text);
}
void ScoreServer::setSeasonReply(std::string text) {
  std::lock_guard lock(mutex_);
  season_ = std::move(text);
}

void ScoreServer::queueReply(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  // Queued under the trimmed path, as handle() looks it up: "/a" and "a" share one queue.
  queued_[trimSlash(path)].push_back(std::move(reply));
}
void ScoreServer::queueReply(const std::string& path, std::string text) {
  queueReply(path, Reply{200, std::move(text), {}});
}
void ScoreServer::queueStatus(const std::string& path, int status) {
  queueReply(path, Reply{status, "", {}});
}
void ScoreServer::queueDelay(const std::string& path, std::chrono::milliseconds delay,
                             std::string text) {
  queueReply(path, Reply{200, std::move(text), delay});
}
void ScoreServer::queueBigReply(const std::string& path, size_t bytes, bool chunked) {
  queueReply(path, Reply{200, std::string(bytes, 'x'), {}, chunked});
}

std::vector<ScoreServer::Req> ScoreServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<ScoreServer::Req> ScoreServer::requestsTo(const std::string& path) const {
  std::vector<Req> out;
  // requests() returns a copy, so its elements can be moved out without touching the record.
  for (Req& r : requests())
    if (r.path == trimSlash(path)) out.push_back(std::move(r));
  return out;
}

// Counts all requests recorded since the object was made, not since this call: after two earlier
// ones, waiting for 1 returns at once. False means the deadline passed first.
bool ScoreServer::waitForRequests(size_t n, std::chrono::milliseconds deadline) {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, deadline, [&] { return requests_.size() >= n; });
}

// handle() calls this with mutex_ held, so it reads secret_ directly; secret() would lock the same
// mutex twice. The season check needs no secret, and a missing secret_key counts as a wrong one.
std::string ScoreServer::defaultReply(const Req& r) {
  if (isOneOf(r.path, {kSubmit, kSubmitHidden, kFetch, kFetchHidden}) &&
      r.field("secret_key") != secret_)
    return "0_secret";
  if (isOneOf(r.path, {kSubmit, kSubmitHidden}))
    return r.field("id") ? "1_0" : "1_" + std::to_string(nextId_++);
  if (r.path == kFetch) return table_;
  if (r.path == kFetchHidden) return hiddenTable_;
  return season_;
}

void ScoreServer::handle(const httplib::Request& in, httplib::Response& out) {
  Req r;
  r.path = trimSlash(in.path);
  r.contentType = in.get_header_value("Content-Type");
  r.body = in.body;
  r.fields = parseForm(in.body);
  Reply reply;
  {
    std::lock_guard lock(mutex_);
    // Recorded before a reply is chosen, so requests that end in 404 are seen by the test too.
    requests_.push_back(r);
    auto q = queued_.find(r.path);
    // A queued reply goes first, even on a path that would otherwise get 404, and without a look
    // at the secret.
    if (q != queued_.end() && !q->second.empty()) {
      reply = std::move(q->second.front());
      q->second.pop_front();
    } else if (isOneOf(r.path, {kSubmit, kSubmitHidden, kFetch, kFetchHidden, kSeason})) {
      reply.text = defaultReply(r);
    } else {
      reply.status = 404;
    }
  }
  // Sent before the delay, so a test can see a request arrive while its reply is still held back.
  arrived_.notify_all();
  if (reply.delay.count() > 0) {
    std::unique_lock lock(mutex_);
    // The wait gives up the mutex while it sleeps, so other requests and the test's calls go on
    // meanwhile.
    stopping_.wait_for(lock, reply.delay, [&] { return stopped_; });
  }
  out.status = reply.status;
  if (!reply.chunked) return out.set_content(reply.text, "text/plain");
  // The provider runs after handle() has returned, so it shares ownership of the text.
  auto text = std::make_shared<std::string>(std::move(reply.text));
  out.set_chunked_content_provider("text/plain", [text](size_t offset, httplib::DataSink& sink) {
    if (offset < text->size()) {
      // 10000 bytes leave as 4096, 4096 and 1808; the next call finds the offset at the end and
      // finishes the reply.
      size_t n = std::min<size_t>(4096, text->size() - offset);
      sink.write(text->data() + offset, n);
    } else {
      sink.done();
    }
    return true;
  });
}

}  // namespace tronkel::test
