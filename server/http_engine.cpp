// SPDX-License-Identifier: MIT
#include "server/http_engine.h"

#include <openssl/ssl.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>
#include <thread>

#include "server/limits.h"

namespace tronkel::server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using boost::system::error_code;

// Serves HTTPS with Boost.Beast: one loop accepts and deals the connections out in turn to the
// event loops, where each stays. A session does the handshake, then repeats a cycle: read the
// request in steps under a deadline, pass it to the handler, write the answer. Requests that break
// the framing or size rules are answered here without the handler. A session lives as long as a
// callback holds it, so a path that starts nothing further ends the connection. A successful
// bind() must come before run(), and stop() ends the loops.
const char* refusalName(Refusal r) {
  switch (r) {
    case Refusal::ConnectionCap:
      return "connection_cap";
    case Refusal::AddressCap:
      return "address_cap";
    case Refusal::HeaderTimeout:
      return "header_timeout";
    case Refusal::BodyTimeout:
      return "body_timeout";
    case Refusal::RequestTimeout:
      return "request_timeout";
    case Refusal::BadFraming:
      return "bad_request";
    case Refusal::HeaderTooLarge:
      return "header_too_large";
    case Refusal::BodyTooLarge:
      return "body_too_large";
  }
  return "other";
}

namespace {

constexpr int kBacklog = 4096;
constexpr size_t kSpareFiles = 128;  // for the store, the log and the listening socket
constexpr auto kShutdownWait = std::chrono::seconds(1);

}  // namespace

// What the accepting code and the sessions share. The work guards keep a loop from returning
// merely because it has no connection to serve.
struct HttpEngine::Impl {
  Impl(EngineSettings s, Handler h, Observer o)
      : settings(std::move(s)),
        handler(std::move(h)),
        observer(std::move(o)),
        perAddress(settings.maxConnectionsPerAddress),
        contexts(makeContexts(settings.ioThreads)),
        acceptor(*contexts.front()),
        retry(*contexts.front()) {
    for (auto& c : contexts) keep.push_back(net::make_work_guard(*c));
  }

  // A loop of its own for each network thread, each connection on one of them from its accept
  // to its end: the threads share no queue of work, and an answer made on a worker wakes just the
  // one thread of its connection.
  static std::vector<std::unique_ptr<net::io_context>> makeContexts(int threads) {
    // A quarter of the cores, from 1 to 8: 16 cores give 4, 64 give 8, and an unknown count,
    // reported as 0, gives 1.
    if (threads <= 0) threads = int(std::clamp(std::thread::hardware_concurrency() / 4, 1u, 8u));
    std::vector<std::unique_ptr<net::io_context>> out;
    for (int i = 0; i < threads; ++i) out.push_back(std::make_unique<net::io_context>(1));
    return out;
  }
  net::io_context& nextContext() { return *contexts[next++ % contexts.size()]; }

  void refused(Refusal r) {
    if (observer.refused) observer.refused(r);
  }
  void accept();
  void onAccept(const error_code& ec, tcp::socket socket);

  // Declared before the io_context: the sessions it still holds when it goes count down here.
  EngineSettings settings;
  Handler handler;
  // Called on the thread of the connection concerned, so calls can overlap and its functions must
  // allow for that.
  Observer observer;
  AddressCounter perAddress;
  // Raised on the accepting thread alone and lowered by sessions on theirs, so no second accept
  // can slip in between the check against limit and the increment.
  std::atomic<size_t> open{0};
  size_t limit = 0;
  int port = 0;
  std::atomic<bool> running{false}, stopped{false};
  ssl::context tls{ssl::context::tls_server};
  std::vector<std::unique_ptr<net::io_context>> contexts;
  std::vector<net::executor_work_guard<net::io_context::executor_type>> keep;
  size_t next = 0;  // only the accepting thread counts
  tcp::acceptor acceptor;
  net::steady_timer retry;
};

namespace {

// One connection: its handshake, then its requests one after the other.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(HttpEngine::Impl& engine, tcp::socket socket, std::string address, bool counted)
      : e_(engine),
        stream_(beast::tcp_stream(std::move(socket)), engine.tls),
        buffer_(engine.settings.maxHeader + engine.settings.maxBody + 16384),
        address_(std::move(address)),
        counted_(counted),
        from_(Clock::now()) {}

  // Runs when the last callback holding the session is gone, a handler's pending reply included,
  // so a connection keeps its place under both caps until then. It undoes the counting done in
  // onAccept.
  ~Session() {
    if (counted_) e_.perAddress.close(address_);
    --e_.open;
  }

  // Separate from the constructor because shared_from_this() needs a shared_ptr that already owns
  // the object. The dispatch moves the work to the connection's own strand.
  void start() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->handshake(); });
  }

 private:
  enum class Phase { Idle, Header, Body, Request };

  beast::tcp_stream& tcp() { return beast::get_lowest_layer(stream_); }
  const EngineSettings& s() const { return e_.settings; }

  void handshake() {
    // With 10 s allowed, a handshake of 4 s leaves 6 s for the first head.
    tcp().expires_at(from_ + s().header);
    stream_.async_handshake(ssl::stream_base::server,
                            [self = shared_from_this()](const error_code& ec) {
                              if (ec == beast::error::timeout)
                                self->e_.refused(Refusal::HeaderTimeout);
                              if (!ec) self->readRequest();
                            });
  }

  // A parser serves one message, so each request gets a new one, while buffer_ is kept because it
  // may already hold the start of the next request.
  void readRequest() {
    parser_.emplace();
    parser_->header_limit(uint32_t(s().maxHeader));
    parser_->body_limit(s().maxBody);
    headerDone_ = false;
    method_.clear();
    target_.clear();
    started_ = buffer_.size() > 0;  // a request sent behind the last one
    requestStart_ = Clock::now();
    readSome();
  }

  // The nearest deadline of the part being read, and which one it is.
  std::pair<Clock::time_point, Phase> deadline() const {
    std::pair<Clock::time_point, Phase> d;
    if (!headerDone_) {
      // A fresh connection has its head's time from the accept, handshake and all; a kept-alive
      // one waits idle for a first byte, and then has its head's time from that byte.
      if (first_)
        d = {from_ + s().header, Phase::Header};
      else if (!started_)
        d = {from_ + s().idle, Phase::Idle};
      else
        d = {requestStart_ + s().header, Phase::Header};
    } else {
      d = {headerEnd_ + s().body, Phase::Body};
    }
    // The whole-request limit replaces the other deadline only when it falls earlier. With
    // requestStart_ at 0 s, headerEnd_ at 9 s, 10 s for the body and 15 s for the request, the
    // body could run to 19 s, so the request's 15 s wins.
    if (started_ && requestStart_ + s().request < d.first)
      d = {requestStart_ + s().request, Phase::Request};
    return d;
  }

  void readSome() {
    // The deadline is an absolute moment, so bytes that trickle in do not push it back. The phase
    // goes along with the read, so that a timeout is reported under the deadline that was set for
    // it.
    auto [at, phase] = deadline();
    tcp().expires_at(at);
    http::async_read_some(stream_, buffer_, *parser_,
                          [self = shared_from_this(), phase = phase](
                              const error_code& ec, size_t n) { self->onRead(ec, n, phase); });
  }

  void onRead(const error_code& ec, size_t n, Phase phase) {
    if (!started_ && (n > 0 || buffer_.size() > 0)) {
      started_ = true;
      requestStart_ = Clock::now();
    }
    // Copied before the errors are looked at, so that a refusal over the body still reports its
    // method and target.
    if (parser_->is_header_done() && method_.empty()) {
      method_ = std::string(parser_->get().method_string());
      target_ = std::string(parser_->get().target());
    }
    // Running out of idle time is the normal end of a kept-alive connection and counts as no
    // refusal.
    if (ec == beast::error::timeout) {
      if (phase == Phase::Header) e_.refused(Refusal::HeaderTimeout);
      if (phase == Phase::Body) e_.refused(Refusal::BodyTimeout);
      if (phase == Phase::Request) e_.refused(Refusal::RequestTimeout);
      return;  // the stream closed the socket
    }
    // These four codes share a category with the other framing faults, so they must be tested
    // before the category check below, which would answer them all with 400.
    if (ec == http::error::body_limit) return refuse(Refusal::BodyTooLarge, 413);
    if (ec == http::error::header_limit) return refuse(Refusal::HeaderTooLarge, 431);
    if (ec == http::error::end_of_stream || ec == http::error::partial_message) return;
    if (ec && ec.category() == http::make_error_code(http::error::body_limit).category())
      return refuse(Refusal::BadFraming, 400);
    if (ec) return;  // gone, reset or cut short (any other framing fault was answered above)

    if (parser_->is_header_done() && !headerDone_) {
      headerDone_ = true;
      headerEnd_ = Clock::now();
      const auto& head = parser_->get();
      // A request whose last coding is not chunked has no length one can trust.
      if (head.count(http::field::transfer_encoding) && !parser_->chunked())
        return refuse(Refusal::BadFraming, 400);
      // The client may hold its body back until told to go on. headerDone_ is set by now, so this
      // goes out at most once per request.
      if (!parser_->is_done() && beast::iequals(head[http::field::expect], "100-continue"))
        return sendContinue();
    }
    if (!parser_->is_done()) return readSome();
    // No timer of the engine runs while the handler works; write() sets the next deadline.
    tcp().expires_never();
    dispatch();
  }

  void sendContinue() {
    static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
    tcp().expires_after(s().write);
    net::async_write(stream_, net::buffer(kContinue, sizeof kContinue - 1),
                     [self = shared_from_this()](const error_code& ec, size_t) {
                       if (!ec) self->readSome();
                     });
  }

  void dispatch() {
    auto& head = parser_->get();
    keepAlive_ = head.keep_alive();
    version_ = head.version();
    HttpRequest r;
    r.method = method_;
    r.target = target_;
    r.contentType = std::string(head[http::field::content_type]);
    if (s().readForwardedFor) {
      // Several headers are one list, in order.
      for (const auto& field : head)
        if (beast::iequals(field.name_string(), "X-Forwarded-For"))
          r.forwardedFor += (r.forwardedFor.empty() ? "" : ", ") + std::string(field.value());
    }
    r.peer = address_;
    r.body = std::move(head.body());
    parser_.reset();
    auto self = shared_from_this();
    // The reply may come on another thread, or before the handler returns; posting it runs write()
    // on the connection's strand in both cases. The captured self keeps the session and its socket
    // alive until then.
    e_.handler(std::move(r), [self](HttpReply reply) {
      auto executor = self->stream_.get_executor();
      net::post(executor, [self = std::move(self), reply = std::move(reply)]() mutable {
        self->write(std::move(reply));
      });
    });
  }

  // Answers without the handler. The connection closes afterwards, because the start of a next
  // request cannot be relied on when this one was not read to its end.
  void refuse(Refusal why, int status) {
    e_.refused(why);
    if (method_.empty() && parser_) {  // the request line, when it came whole
      method_ = std::string(parser_->get().method_string());
      target_ = std::string(parser_->get().target());
    }
    keepAlive_ = false;
    version_ = 11;
    HttpReply reply{status, "text/plain", s().refusalBody, s().commonHeaders, true};
    write(std::move(reply));
  }

  void write(HttpReply reply) {
    // Kept in a member because the message must stay in place until the asynchronous write has
    // ended.
    response_ = {};
    response_.version(version_);
    response_.result(unsigned(reply.status));
    response_.set(http::field::content_type, reply.contentType);
    for (auto& [name, value] : reply.headers) response_.set(name, value);
    response_.body() = std::move(reply.body);
    response_.keep_alive(keepAlive_ && !reply.close && !e_.stopped);
    // Works out Content-Length from the body, so it must come before a HEAD answer's body is
    // cleared.
    response_.prepare_payload();
    if (method_ == "HEAD") response_.body().clear();  // the length stays, the body never goes
    tcp().expires_after(s().write);
    http::async_write(
        stream_, response_,
        [self = shared_from_this()](const error_code& ec, size_t n) { self->onWritten(ec, n); });
  }

  // The observer hears of failed writes too. After a good one the idle time counts from now, and
  // first_ turns false so that deadline() no longer treats the connection as fresh.
  void onWritten(const error_code& ec, size_t n) {
    auto now = Clock::now();
    if (e_.observer.exchanged)
      e_.observer.exchanged({method_, target_, int(response_.result_int()),
                             std::chrono::duration<double, std::milli>(now - requestStart_).count(),
                             n});
    if (ec) return;
    if (!response_.keep_alive()) return close();
    response_ = {};
    from_ = now;
    first_ = false;
    readRequest();
  }

  // Allows a second for the TLS closing exchange; the empty callback then lets the session go,
  // whatever the outcome, and the socket closes with it.
  void close() {
    tcp().expires_after(kShutdownWait);
    stream_.async_shutdown([self = shared_from_this()](const error_code&) {});
  }

  HttpEngine::Impl& e_;
  beast::ssl_stream<beast::tcp_stream> stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> response_;
  std::string address_;
  bool counted_;
  Clock::time_point from_;  // the accept, or the end of the previous answer
  Clock::time_point requestStart_, headerEnd_;
  bool first_ = true, started_ = false, headerDone_ = false, keepAlive_ = false;
  unsigned version_ = 11;
  std::string method_, target_;
};

}  // namespace

void HttpEngine::Impl::accept() {
  acceptor.async_accept(
      net::make_strand(nextContext()),
      [this](const error_code& ec, tcp::socket socket) { onAccept(ec, std::move(socket)); });
}

// One accept is pending at a time: each way out starts the next one, directly or through the retry
// timer, unless the acceptor is closed or the wait was cancelled.
void HttpEngine::Impl::onAccept(const error_code& ec, tcp::socket socket) {
  if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
  if (ec) {
    // Out of files or memory for a moment: try again shortly rather than spin.
    retry.expires_after(std::chrono::milliseconds(20));
    retry.async_wait([this](const error_code& e) {
      if (!e) accept();
    });
    return;
  }
  error_code ignored;
  if (open.load() >= limit) {
    refused(Refusal::ConnectionCap);
    socket.close(ignored);
    return accept();
  }
  // The peer can be gone already; such a socket is dropped before it is counted.
  auto peer = socket.remote_endpoint(ignored);
  if (ignored) return accept();
  std::string address = peer.address().to_string();
  const bool counted = settings.maxConnectionsPerAddress > 0;
  if (counted && !perAddress.open(address)) {
    refused(Refusal::AddressCap);
    socket.close(ignored);
    return accept();
  }
  // Counted before the session exists, because its destructor takes one off again.
  ++open;
  socket.set_option(tcp::no_delay(true), ignored);  // a short answer goes out at once
  std::make_shared<Session>(*this, std::move(socket), std::move(address), counted)->start();
  accept();
}

HttpEngine::HttpEngine(EngineSettings settings, Handler handler, Observer observer)
    : impl_(std::make_shared<Impl>(std::move(settings), std::move(handler), std::move(observer))) {}

HttpEngine::~HttpEngine() {
  stop();
  impl_.reset();
}

bool HttpEngine::bind(std::string& error, bool& certificateError) {
  Impl& e = *impl_;
  certificateError = true;
  e.tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                    ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 |
                    ssl::context::no_compression | ssl::context::single_dh_use);
  SSL_CTX_set_min_proto_version(e.tls.native_handle(), TLS1_2_VERSION);
  error_code ec;
  e.tls.use_certificate_chain_file(e.settings.certFile, ec);
  if (!ec) e.tls.use_private_key_file(e.settings.keyFile, ssl::context::pem, ec);
  // Both files can load and still not belong together; the last check compares the key with the
  // certificate.
  if (ec || SSL_CTX_check_private_key(e.tls.native_handle()) != 1) {
    error =
        "cannot use the certificate " + e.settings.certFile + " with the key " + e.settings.keyFile;
    return false;
  }

  certificateError = false;
  const std::string where = e.settings.host + ":" + std::to_string(e.settings.port);
  // A numeric address is used as it is; otherwise the name is resolved and its first result taken.
  net::ip::address address = net::ip::make_address(e.settings.host, ec);
  if (ec) {
    tcp::resolver resolver(*e.contexts.front());
    auto found = resolver.resolve(e.settings.host, "", ec);
    if (ec || found.empty()) {
      error = "cannot listen on " + where + " (not an address of this machine)";
      return false;
    }
    address = found.begin()->endpoint().address();
  }
  tcp::endpoint endpoint(address, uint16_t(e.settings.port));
  // Only the plain reuse of an address in TIME_WAIT: a second server on a port that is listened
  // on already must fail.
  e.acceptor.open(endpoint.protocol(), ec);
  // Each step runs only if those before it succeeded, so ec holds the first failure. The message
  // is built before close(ec) overwrites it.
  if (!ec) e.acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) e.acceptor.bind(endpoint, ec);
  if (!ec) e.acceptor.listen(kBacklog, ec);
  if (ec) {
    error = "cannot listen on " + where + " (" +
            (ec == net::error::address_in_use ? std::string("in use by another program")
                                              : ec.message()) +
            ")";
    e.acceptor.close(ec);
    return false;
  }
  e.port = e.acceptor.local_endpoint().port();

  // Each connection is a file: ask for as many as the system allows, and hold no more
  // connections than there are files for.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  const rlim_t wanted = rlim_t(e.settings.maxConnections + kSpareFiles);
  // A process may raise its soft limit up to the hard one. The second getrlimit tells what was
  // really granted, whether or not setrlimit succeeded.
  if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < wanted) {
    files.rlim_cur = files.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, files.rlim_max);
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
  }
  e.limit = e.settings.maxConnections;
  // For 16384 connections 16512 files are wanted. A limit of 1024 gives 1024 - 128 = 896
  // connections; one of 200, not above 256, gives half, 100; the floor is 1.
  if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < wanted)
    e.limit = size_t(std::max<rlim_t>(
        1, files.rlim_cur > kSpareFiles * 2 ? files.rlim_cur - kSpareFiles : files.rlim_cur / 2));
  // Queued on the first loop, so accepting begins in run(); until then arrivals wait in the
  // system's backlog.
  net::post(*e.contexts.front(), [&e] { e.accept(); });
  return true;
}

int HttpEngine::port() const { return impl_->port; }

size_t HttpEngine::connectionLimit() const { return impl_->limit; }

// The calling thread runs the first loop, the one that accepts, and extra threads run the others.
// It works on a plain reference to Impl, so it must have returned before the engine is destroyed.
void HttpEngine::run() {
  Impl& e = *impl_;
  if (!e.acceptor.is_open()) return;
  e.running = true;
  std::vector<std::thread> extra;
  for (size_t i = 1; i < e.contexts.size(); ++i)
    extra.emplace_back([&e, i] { e.contexts[i]->run(); });
  e.contexts.front()->run();
  for (std::thread& t : extra) t.join();
  e.running = false;
}

bool HttpEngine::running() const { return impl_ && impl_->running; }

// The loops return without finishing pending reads and answers, whose sessions stay until the
// contexts are destroyed. A stopped loop stays stopped, so a later run() returns at once.
void HttpEngine::stop() {
  if (!impl_) return;
  impl_->stopped = true;
  for (auto& c : impl_->contexts) c->stop();
}

size_t HttpEngine::openConnections() const { return impl_->open.load(); }

}  // namespace tronkel::server
