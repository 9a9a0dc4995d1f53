// SPDX-License-Identifier: MIT
// tronkel-server's HTTPS front against clients that do not play fair: hand-made bytes over raw
// TLS, slow and greedy connections from a second loopback address, and the operator's endpoints.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "protocol/score_protocol.h"
#include "server/certificate.h"
#include "server/http_server.h"
#include "server/service.h"
#include "server/store.h"
#include "tests/support/real_score_server.h"
#include "tests/support/temp_dir.h"

namespace tronkel::test {
namespace {

using namespace tronkel::server;
using Clock = std::chrono::steady_clock;

constexpr const char* kForm = "application/x-www-form-urlencoded";

// One connection that sends exactly the bytes it is given, from a chosen loopback address.
class RawConnection {
 public:
  // maxVersion 0: any the library speaks. tls false: plain TCP, no handshake.
  RawConnection(int port, const char* from = "127.0.0.1", bool tls = true, int maxVersion = 0) {
    // This holds for the whole process. SSL_write has no counterpart to the MSG_NOSIGNAL that the
    // plain send uses, so without it a cut connection would end the test program.
    std::signal(SIGPIPE, SIG_IGN);  // a write to a connection the server has cut is a failure
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(uint16_t(port));
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Bounds the blocking reads inside OpenSSL, during the handshake as well as later: poll says
    // only that some bytes are there, not that a whole record is.
    timeval limit{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0)
      return;
    if (!tls) {
      ok_ = true;
      return;
    }
    // A client context does not verify the server's certificate unless told to, so no CA file is
    // needed here.
    ctx_ = SSL_CTX_new(TLS_client_method());
    if (maxVersion) SSL_CTX_set_max_proto_version(ctx_, maxVersion);
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, fd_);
    // A server that closes the connection or shares no protocol version makes this fail, which the
    // tests read as ok() being false.
    ok_ = SSL_connect(ssl_) == 1;
  }
  // SSL_set_fd leaves the socket to its caller, so it is closed here. No TLS goodbye is sent: to
  // the server the client just goes away. After an early return in the constructor the pointers
  // are still null.
  ~RawConnection() {
    if (ssl_) SSL_free(ssl_);
    if (ctx_) SSL_CTX_free(ctx_);
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would free the same SSL objects and close the same descriptor twice.
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool ok() const { return ok_; }

  // True only when every byte was taken. A false can mean that the server has already cut the
  // connection, which the byte-at-a-time test uses to leave its loop.
  bool send(const std::string& bytes) {
    if (!ssl_)
      return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    return SSL_write(ssl_, bytes.data(), int(bytes.size())) == int(bytes.size());
  }

  struct Answer {
    int status = 0;  // 0: none came
    std::string head, body;
  };
  // One answer, read by its Content-Length.
  Answer read(double seconds = 5) {
    auto end = Clock::now() +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    Answer a;
    size_t headEnd;
    while ((headEnd = pending_.find("\r\n\r\n")) == std::string::npos)
      if (!more(end)) return a;
    // Keeps the line end of the last header, so each header line in head ends in the same way.
    a.head = pending_.substr(0, headEnd + 2);
    size_t length = 0;
    size_t at = a.head.find("Content-Length: ");
    // "Content-Length: " is 16 characters long. Without that header the length stays 0 and the
    // body is empty.
    if (at != std::string::npos) length = std::stoul(a.head.substr(at + 16));
    while (pending_.size() < headEnd + 4 + length)
      if (!more(end)) return a;
    a.body = pending_.substr(headEnd + 4, length);
    pending_.erase(0, headEnd + 4 + length);
    // "HTTP/1.1 " takes the first nine characters, so in "HTTP/1.1 429 ..." the three from index 9
    // are "429".
    a.status = std::stoi(a.head.substr(9, 3));
    return a;
  }
  // True when the server ends the connection within the time (nothing more may arrive first).
  bool closedWithin(double seconds) {
    auto end = Clock::now() +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    size_t before = pending_.size();
    while (more(end)) {
    }
    return closed_ && pending_.size() == before;
  }

 private:
  // Reads what comes before the end; false when closed or out of time.
  bool more(Clock::time_point end) {
    if (closed_) return false;
    // Bytes OpenSSL has already decrypted no longer show on the socket. Polling for them would
    // wait in vain, so the poll is skipped while any are pending.
    if (!ssl_ || SSL_pending(ssl_) == 0) {
      int ms =
          int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      pollfd p{fd_, POLLIN, 0};
      // Out of time returns false but leaves closed_ unset; that is how closedWithin tells a
      // silent connection from an ended one.
      if (ms <= 0 || ::poll(&p, 1, ms) != 1) return false;
    }
    char chunk[4096];
    int n = ssl_ ? SSL_read(ssl_, chunk, sizeof chunk) : int(::recv(fd_, chunk, sizeof chunk, 0));
    if (n <= 0) {
      // The socket was readable but gave no application data, as with a TLS 1.3 session ticket or
      // part of a record. The connection is still open, so the caller goes round again.
      if (ssl_ && SSL_get_error(ssl_, n) == SSL_ERROR_WANT_READ) return true;
      // An orderly close and a reset both count as the end.
      closed_ = true;
      return false;
    }
    pending_.append(chunk, size_t(n));
    return true;
  }

  int fd_ = -1;
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  bool ok_ = false, closed_ = false;
  std::string pending_;
};

// A GET without a body gets no content headers, but a POST with an empty one still says
// Content-Length: 0. Extra headers are pasted in as they are, so each must bring its own "\r\n".
std::string request(const std::string& method, const std::string& path, const std::string& body,
                    const std::string& extraHeaders = "") {
  return method + " " + path + " HTTP/1.1\r\nHost: localhost\r\n" + extraHeaders +
         (body.empty() && method == "GET"
              ? ""
              : "Content-Type: " + std::string(kForm) +
                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n") +
         "\r\n" + body;
}

// Holds helpers but no server: the tests differ in the limits they set, so each starts its own and
// passes it in.
class ServerHttp : public ::testing::Test {
 protected:
  std::string fetchBody(const RealScoreServer& server) {
    return "id=-1&no_lines=10&secret_key=" + server.secret();
  }
  std::string fetch(const RealScoreServer& server, const std::string& headers = "") {
    return request("POST", std::string("/") + protocol::kFetch, fetchBody(server), headers);
  }
  // A whole submission, as a body would smuggle it: its own address, its own budget.
  std::string smuggled(const RealScoreServer& server) {
    // A complete, valid submission. If the server ever took these bytes for a request of their
    // own, a row with 999 and a log line for the submit path would give it away.
    return request("POST", std::string("/") + protocol::kSubmit,
                   "NombreUsuario=T3Nv&puntaje=999&secret_key=" + server.secret(),
                   "X-Forwarded-For: 10.9.9.9\r\n");
  }
  // Asks the store directly, so the check uses up no request budget and adds no log line.
  bool nothingStored(RealScoreServer& server) {
    return server.store().table(Board::Main, server.currentSeason(), 100, -1).empty();
  }
  std::string metrics(const RealScoreServer& server) {
    RawConnection c(server.port());
    c.send(request("GET", "/metrics", ""));
    return c.read().body;
  }
  bool anyLogHas(const RealScoreServer& server, const std::string& text) {
    for (const std::string& line : server.logLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ServerHttp, ARefusedRequestIsReadWholeAndTheRequestInItsBodyNeverRuns) {
  ServerSettings s = RealScoreServer::testSettings();
  // One request at once and then one every 100 seconds: the budget cannot refill while the test
  // runs.
  s.requestsPerSecond = 0.01;
  s.requestBurst = 1;
  RealScoreServer server("sqlite:", s);
  RawConnection c(server.port());
  ASSERT_TRUE(c.ok());
  c.send(fetch(server));
  EXPECT_EQ(c.read().status, 200);
  // The budget is spent: this one is refused, with a submission hidden in its body.
  c.send(request("POST", std::string("/") + protocol::kFetch, smuggled(server)));
  RawConnection::Answer refused = c.read();
  EXPECT_EQ(refused.status, 429);
  EXPECT_NE(refused.head.find("Retry-After: 1"), std::string::npos) << refused.head;
  // Nothing more is answered on the connection: the body was a body.
  EXPECT_EQ(c.read(0.4).status, 0);  // well within the idle time-out of a second
  // The connection goes on, and its next request is judged on its own.
  c.send(fetch(server));
  EXPECT_EQ(c.read().status, 429);
  EXPECT_TRUE(nothingStored(server));
  EXPECT_FALSE(anyLogHas(server, "EnviarDatos"));
  // Without forwarded_for a client cannot pick its own budget.
  RawConnection other(server.port());
  // A new connection from the same address, claiming another one. It shares the spent budget,
  // since the peer's address decides and not the header.
  other.send(fetch(server, "X-Forwarded-For: 10.1.2.3\r\n"));
  EXPECT_EQ(other.read().status, 429);
}

TEST_F(ServerHttp, ALengthThatIsNotOneClearNumberIsRefusedAndTheConnectionClosed) {
  RealScoreServer server;
  const std::string hidden = smuggled(server);
  // The true length of the hidden request. In the first case a server that believed the leading 0
  // would end the body at once and run the hidden request as the next one.
  const std::string n = std::to_string(hidden.size());
  const std::string head = "POST /" + std::string(protocol::kFetch) +
                           " HTTP/1.1\r\nHost: localhost\r\nContent-Type: " + kForm + "\r\n";
  struct Case {
    const char* what;
    std::string headers;
  } cases[] = {
      {"two lengths", "Content-Length: 0\r\nContent-Length: " + n + "\r\n"},
      {"a list of two", "Content-Length: 0, " + n + "\r\n"},
      {"a length, then chunked", "Content-Length: " + n + "\r\nTransfer-Encoding: chunked\r\n"},
      {"chunked, then a length", "Transfer-Encoding: chunked\r\nContent-Length: " + n + "\r\n"},
      {"a coding that is not chunked", "Transfer-Encoding: gzip\r\n"},
      {"a negative length", "Content-Length: -1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawConnection raw(server.port());
    ASSERT_TRUE(raw.ok());
    raw.send(head + c.headers + "\r\n" + hidden);
    RawConnection::Answer a = raw.read();
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body, "0_");
    // With an unclear length nobody can say where the next request begins, so the connection
    // cannot be used again, unlike after a 429.
    EXPECT_TRUE(raw.closedWithin(3));
  }
  EXPECT_TRUE(nothingStored(server));
  // One refusal for each of the six cases: a case added to the table changes this number.
  EXPECT_NE(metrics(server).find("tronkel_http_refusals_total{reason=\"bad_request\"} 6"),
            std::string::npos);
}

TEST_F(ServerHttp, OneAddressHoldsItsShareOfConnectionsFromTheirAcceptBeforeAnyRequest) {
  ServerSettings s = RealScoreServer::testSettings();
  s.maxConnectionsPerAddress = 2;
  RealScoreServer server("sqlite:", s);
  // Two bare connections that never say a word hold the share of 127.0.0.2.
  auto first = std::make_unique<RawConnection>(server.port(), "127.0.0.2", false);
  RawConnection second(server.port(), "127.0.0.2", false);
  ASSERT_TRUE(first->ok() && second.ok());
  // The kernel completes a connect before the server accepts it, so ok() does not mean counted.
  // The pause lets both be accepted before the third arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  RawConnection third(server.port(), "127.0.0.2", false);
  EXPECT_TRUE(third.closedWithin(2));  // closed at once, unanswered
  RawConnection tls(server.port(), "127.0.0.2");
  // The server closes the socket before the handshake, so SSL_connect fails.
  EXPECT_FALSE(tls.ok());
  // Another address is not held up.
  RawConnection mine(server.port(), "127.0.0.1");
  mine.send(fetch(server));
  EXPECT_EQ(mine.read().status, 200);
  // One of the two goes: room for one more.
  first.reset();
  // Gives the server time to notice the close and return the place; a connection made right away
  // could still find the share full.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  RawConnection again(server.port(), "127.0.0.2");
  ASSERT_TRUE(again.ok());
  again.send(fetch(server));
  EXPECT_EQ(again.read().status, 200);
  EXPECT_NE(metrics(server).find("tronkel_http_refusals_total{reason=\"address_cap\"} 2"),
            std::string::npos);
}

TEST_F(ServerHttp, AHeadSentAByteAtATimeIsCutOffAtItsDeadline) {
  ServerSettings s = RealScoreServer::testSettings();
  s.headerTimeoutSeconds = 1;
  s.timeoutSeconds = 5;  // the idle time-out alone would never end it: every byte is news
  RealScoreServer server("sqlite:", s);
  RawConnection c(server.port());
  ASSERT_TRUE(c.ok());
  auto start = Clock::now();
  const std::string head = "POST /" + std::string(protocol::kFetch) + " HTTP/1.1\r\nX-Slow: ";
  bool cut = false;
  // closedWithin is both the test and the pause of 0.2 seconds between bytes. At that pace about
  // five bytes are out after one second, so the deadline falls early in the request line. The a's
  // would only lengthen the last header, and the head never ends.
  for (size_t i = 0; i < 100 && !cut; ++i) {
    if (!c.send(std::string(1, i < head.size() ? head[i] : 'a'))) break;
    cut = c.closedWithin(0.2);
  }
  double took = std::chrono::duration<double>(Clock::now() - start).count();
  // The loop also ends when a send fails; the server's close is then still to be read.
  EXPECT_TRUE(cut || c.closedWithin(1));
  // Not at once, but well before the five seconds of the idle time-out: the bounds leave only the
  // deadline of one second as the cause.
  EXPECT_GT(took, 0.8);
  EXPECT_LT(took, 3.0);
  EXPECT_NE(metrics(server).find("tronkel_http_refusals_total{reason=\"header_timeout\"} 1"),
            std::string::npos);
}

TEST_F(ServerHttp, AKeptAliveConnectionWaitsItsIdleTimeNotTheHeadDeadline) {
  ServerSettings s = RealScoreServer::testSettings();
  s.headerTimeoutSeconds = 1;
  s.timeoutSeconds = 3;
  RealScoreServer server("sqlite:", s);
  RawConnection c(server.port());
  c.send(fetch(server));
  EXPECT_EQ(c.read().status, 200);
  // 1.5 seconds lie between the two limits: past the head deadline of one second, short of the
  // idle time of three. A deadline that started with the wait for the next request would close
  // here.
  EXPECT_FALSE(c.closedWithin(1.5));  // idle past the head deadline, still open
  c.send(fetch(server));
  EXPECT_EQ(c.read().status, 200);
  // Leaves 1.5 seconds of slack after the idle time of three.
  EXPECT_TRUE(c.closedWithin(4.5));  // and closed once idle for its time-out
}

TEST_F(ServerHttp, SlowHeadsFromOneAddressDoNotHoldUpAnother) {
  ServerSettings s = RealScoreServer::testSettings();
  s.maxConnectionsPerAddress = 4;
  // Well above the twenty slow connections, so it is the share of the address that turns them away
  // and not the total.
  s.maxConnections = 64;
  RealScoreServer server("sqlite:", s);
  // Twenty connections from 127.0.0.2, each sending its head a byte every 200 ms.
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 20; ++i)
    slow.push_back(std::make_unique<RawConnection>(server.port(), "127.0.0.2"));
  int held = 0;
  for (auto& c : slow) held += c->ok();
  // The share is four, so the other sixteen fail in their handshake.
  EXPECT_EQ(held, 4);
  std::atomic<bool> done = false;
  // Only this thread uses the slow connections until it is joined. The result of each send is
  // ignored, because the server may cut a slow head while the test goes on.
  std::thread dribble([&] {
    const std::string head = "POST /" + std::string(protocol::kFetch) + " HTTP/1.1\r\nX-Slow: ";
    for (size_t i = 0; !done; ++i) {
      for (auto& c : slow)
        if (c->ok()) c->send(std::string(1, i < head.size() ? head[i] : 'a'));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  // Comes from the default loopback address and so has a share of its own. It also checks the
  // certificate against the CA file, which RawConnection does not.
  httplib::SSLClient client("localhost", server.port());
  client.set_ca_cert_path(server.caFile().c_str());
  client.enable_server_certificate_verification(true);
  client.set_keep_alive(true);
  double slowest = 0;
  for (int i = 0; i < 10; ++i) {
    auto start = Clock::now();
    auto res = client.Post((std::string("/") + protocol::kFetch).c_str(), fetchBody(server), kForm);
    // Keeps the worst of the ten: a single request stuck behind the slow heads is enough to fail
    // the bound below.
    slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - start).count());
    EXPECT_TRUE(res && res->status == 200) << i;
  }
  done = true;
  // The thread must be done before slow and done go out of scope, and a std::thread destroyed
  // unjoined would end the program.
  dribble.join();
  EXPECT_LT(slowest, 1.0);  // a loose bound: the slow heads are no queue to wait in
}

TEST_F(ServerHttp, OnlyTls12AndLaterAreSpoken) {
  RealScoreServer server;
  struct Case {
    int maxVersion;
    bool spoken;
  } cases[] = {{TLS1_VERSION, false},
               {TLS1_1_VERSION, false},
               {TLS1_2_VERSION, true},
               {TLS1_3_VERSION, true}};
  for (const Case& c : cases) {
    // The cap is the highest version the client offers. One that stops at 1.1 has nothing in
    // common with the server, so the handshake fails and ok() is false.
    RawConnection raw(server.port(), "127.0.0.1", true, c.maxVersion);
    EXPECT_EQ(raw.ok(), c.spoken) << c.maxVersion;
  }
}

// A store that never answers, as a database that is down.
class DownStore : public Store {
 public:
  std::optional<int64_t> submit(Board, std::optional<int64_t>, const std::string&, int64_t, int64_t,
                                int64_t) override {
    throw StoreError("down");
  }
  std::vector<TableRow> table(Board, int64_t, int, int64_t) override { throw StoreError("down"); }
  std::optional<int64_t> lastSeason(int64_t) override { throw StoreError("down"); }
  std::vector<SeasonWinner> winners(int64_t) override { throw StoreError("down"); }
  // The only method that reports by its result instead of throwing.
  bool healthy() override { return false; }
  StoreFigures figures() override { throw StoreError("down"); }
  int64_t removeScores(int64_t, std::optional<int64_t>) override { throw StoreError("down"); }
  bool setBanned(int64_t, bool) override { throw StoreError("down"); }
  bool rename(int64_t, const std::string&) override { throw StoreError("down"); }
  int64_t prune(int64_t) override { throw StoreError("down"); }
  void backup(const std::string&) override { throw StoreError("down"); }
};

TEST_F(ServerHttp, HealthSaysWhetherTheStoreAnswers) {
  // Serves as the healthy case, and later lends its secret to the request sent to the server that
  // is down; both use the test settings.
  RealScoreServer up;
  RawConnection c(up.port());
  c.send(request("GET", "/healthz", ""));
  EXPECT_EQ(c.read().status, 200);

  TempDir dir;
  ServerSettings s = RealScoreServer::testSettings();
  s.certFile = (dir.path() / "cert.pem").string();
  s.keyFile = (dir.path() / "key.pem").string();
  std::string error;
  ASSERT_TRUE(makeCertificate({}, 7, s.certFile, s.keyFile, error)) << error;
  DownStore store;
  ScoreService service(store, s.secret, 7);
  // Put together by hand, because the store has to be a DownStore. The store must outlive the
  // service, and the service the server, which the order of declaration sees to.
  HttpServer down(service, s, {});
  // Bound before the thread starts, so a failure can be reported here and the port is known to the
  // connections below.
  ASSERT_TRUE(down.bind(error)) << error;
  std::thread serving([&] { down.run(); });
  while (!down.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  {
    // In a block of its own, so the connection is closed before the server is told to stop.
    RawConnection d(down.port());
    d.send(request("GET", "/healthz", ""));
    EXPECT_EQ(d.read().status, 503);
    d.send(fetch(up));
    EXPECT_EQ(d.read().status, 503);
    d.send(request("GET", "/metrics", ""));
    // The failed health check and the failed fetch count one each.
    EXPECT_NE(d.read().body.find("tronkel_store_errors_total 2"), std::string::npos);
  }
  // run() occupies the other thread until it is stopped; joined without this, the test would hang.
  down.stop();
  serving.join();
}

TEST_F(ServerHttp, MetricsNameEverySeries) {
  ServerSettings s = RealScoreServer::testSettings();
  s.requestsPerSecond = 0.01;
  s.requestBurst = 1;
  RealScoreServer server("sqlite:", s);
  // From the second address, so that the spent budget is not the one of the metrics request that
  // follows from 127.0.0.1.
  RawConnection greedy(server.port(), "127.0.0.2");
  greedy.send(fetch(server));
  EXPECT_EQ(greedy.read().status, 200);
  greedy.send(fetch(server));
  EXPECT_EQ(greedy.read().status, 429);
  const std::string text = metrics(server);
  const std::string fetchPath = "/" + std::string(protocol::kFetch);
  // The line end in a series makes its number exact, since "} 1" would also match 12. The duration
  // count of 2 takes in the refused request but not the metrics request being answered, and a
  // reason that never occurred is still listed with 0.
  for (const std::string& series : {
           "tronkel_http_requests_total{path=\"" + fetchPath + "\",status=\"200\"} 1\n",
           "tronkel_http_requests_total{path=\"" + fetchPath + "\",status=\"429\"} 1\n",
           std::string("tronkel_http_refusals_total{reason=\"rate_limit\"} 1\n"),
           std::string("tronkel_http_refusals_total{reason=\"connection_cap\"} 0\n"),
           std::string("tronkel_http_request_duration_seconds_bucket{le=\"+Inf\"} 2\n"),
           std::string("tronkel_http_request_duration_seconds_count 2\n"),
           std::string("# TYPE tronkel_http_request_duration_seconds histogram\n"),
           std::string("tronkel_http_open_connections 2\n"),  // the greedy one and this one
           std::string("tronkel_store_errors_total 0\n"),
       })
    EXPECT_NE(text.find(series), std::string::npos) << series << " in:\n" << text;
}

TEST_F(ServerHttp, TheLogHasOneLineARequestAndNothingOfItsBody) {
  RealScoreServer server;
  // A body that looks like a request line, with a secret and a name in it.
  const std::string body =
      "GET /Tronkel/EnviarDatos.php HTTP/1.1\r\nHost: x\r\n\r\n"
      "NombreUsuario=U29waGlh&secret_key=" +
      server.secret();
  RawConnection c(server.port());
  // The secret is in the query as well as in the body, so the log has to drop everything from the
  // question mark on.
  c.send(request("POST", "/" + std::string(protocol::kFetch) + "?secret_key=" + server.secret(),
                 body));
  EXPECT_NE(c.read().status, 0);
  c.send(request("POST", "/odd\xc3\xb1path", "x"));
  EXPECT_EQ(c.read().status, 404);
  std::vector<std::string> lines = server.logLines();
  for (int i = 0; i < 200 && lines.size() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lines = server.logLines();
  }
  // Exactly two: the request line inside the first body did not become a request with a line of
  // its own.
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& line : lines)
    for (const std::string& secretOrName :
         {server.secret(), std::string("U29waGlh"), std::string("NombreUsuario"),
          std::string("GET"), std::string("EnviarDatos"), std::string("\xc3")})
      EXPECT_EQ(line.find(secretOrName), std::string::npos) << line;
  // Method, path, status, time and bytes.
  EXPECT_EQ(lines[0].rfind("POST /" + std::string(protocol::kFetch) + " 4", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(" ms "), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].substr(lines[0].size() - 2), " B") << lines[0];
  EXPECT_EQ(lines[1].rfind("POST /odd??path 404 ", 0), 0u) << lines[1];
}

TEST_F(ServerHttp, ASecondServerOnAPortInUseIsRefused) {
  RealScoreServer first;
  ServerSettings s = RealScoreServer::testSettings();
  s.listenPort = first.port();
  s.certFile = first.caFile();
  // The first server's certificate and key are borrowed; the key lies beside the certificate.
  s.keyFile = (std::filesystem::path(first.caFile()).parent_path() / "key.pem").string();
  // A database of its own and a working certificate leave the port as the only thing the two
  // servers can clash over.
  std::unique_ptr<Store> store = openStore(
      "sqlite:" + (std::filesystem::path(first.caFile()).parent_path() / "second.sqlite").string());
  ScoreService service(*store, s.secret, 7);
  HttpServer second(service, s, {});
  std::string error;
  // The clash comes out of bind as a false and a message, so run() is not reached and no thread is
  // needed.
  EXPECT_FALSE(second.bind(error));
  EXPECT_NE(error.find("in use"), std::string::npos) << error;
  RawConnection c(first.port());
  // The failed bind must not disturb the server that holds the port.
  c.send(fetch(first));
  EXPECT_EQ(c.read().status, 200);
}

}  // namespace
}  // namespace tronkel::test
