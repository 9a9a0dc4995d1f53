// SPDX-License-Identifier: MIT
// The real HTTP client against a score server on loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "app/session.h"
#include "platform/log.h"
#include "platform/net/curl_http.h"
#include "tests/support/score_server.h"
#include "tests/support/temp_dir.h"

namespace tronkel::test {
namespace {

using namespace std::chrono_literals;

// Posts forms through tk::CurlHttp to a ScoreServer running in the test process and checks what
// each side saw. A reply leaves the client through the sink, is stored in Replies under a lock,
// and wakes the test thread waiting there. The fixture starts the server before each test and
// supplies options that trust its CA file; postOnce() covers the cases with one request at a time.
// Later tests destroy a client with a request still pending and repeat the wiring through a whole
// Session. The failure tests search the log for this key, so it must not occur there for any other
// reason.
constexpr const char* kSecret = "Zq9Xw2Lm4P";

// The replies as the game's queue would get them, from the client's worker thread.
class Replies {
 public:
  std::function<void(tk::AsyncEvent)> sink() {
    // The callback keeps a bare pointer to this object, so the Replies must outlive every client
    // given the sink.
    return [this](tk::AsyncEvent e) {
      std::lock_guard lock(mutex_);
      events_.push_back(std::move(e));
      changed_.notify_all();
    };
  }
  // n is the total received since the test began, not the number of new replies. The condition is
  // tested before sleeping, so replies that are already in count at once; false means 30 seconds
  // passed with fewer than n.
  bool waitFor(size_t n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 30s, [&] { return events_.size() >= n; });
  }
  // Returns a copy made under the lock, so a test can loop over it while the worker thread appends
  // more.
  std::vector<tk::AsyncEvent> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  // Guards events_, which the client's thread writes and the test thread reads.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<tk::AsyncEvent> events_;
};

std::string body(const std::string& secret = kSecret) {
  return "id=57&no_lines=10&secret_key=" + secret;
}

// A port on 127.0.0.1 that nothing listens on.
int closedPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // sin_port is still 0 from the zeroed struct, which asks the system to pick a free port.
  // listen() is never called on the socket.
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  // Reads back the port the system picked; without this call a.sin_port would still be 0.
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.setSecret(kSecret);
    server.start();
  }
  tk::CurlHttpOptions trusting() {
    tk::CurlHttpOptions o;
    o.caFile = server.caFile();
    o.log = &log;
    return o;
  }
  // One request, waited for; its reply must carry the handle that post() gave.
  tk::AsyncEvent postOnce(tk::CurlHttp& client, const std::string& url,
                          const std::string& text = body()) {
    // Counted before the post, because the reply may arrive before post() even returns. Taking
    // back() as the new reply holds only while no other request is pending on this Replies.
    size_t before = replies.events().size();
    int handle = client.post(url, text);
    EXPECT_TRUE(replies.waitFor(before + 1));
    tk::AsyncEvent e = replies.events().back();
    EXPECT_EQ(e.kind, tk::AsyncKind::Http);
    EXPECT_EQ(e.id, handle);
    // The tests read the log as soon as this returns, so the client's lines have to be flushed
    // into it first.
    client.flushLog();
    return e;
  }
  std::string url(const char* path) { return server.baseUrl() + path; }

  // Clients are locals of the test bodies, so they are destroyed before these members, which they
  // reach by URL, by pointer and through the sink.
  ScoreServer server;
  tk::Log log;
  Replies replies;
};

TEST_F(HttpClientTest, FormPostArrivesWholeAndTheReplyComesBackWithItsHandle) {
  tk::CurlHttp client(replies.sink(), trusting());
  // The value already holds an escaped sign, %3D. Comparing the received body with this same
  // string shows that the client neither decodes it nor escapes it a second time.
  std::string sent =
      "id=57&NombreUsuario=TGluY2U%3D&puntaje=1200&secret_key=" + std::string(kSecret);
  tk::AsyncEvent e = postOnce(client, url(ScoreServer::kSubmit), sent);
  EXPECT_EQ(e.id, 1);
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.text, "1_0");
  auto got = server.requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].path, ScoreServer::kSubmit);
  EXPECT_EQ(got[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(got[0].body, sent);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(HttpClientTest, EachReplyGoesToItsOwnHandle) {
  server.setTable("1-57-TGluY2U=-1200|");
  server.setSeasonReply("0");
  // The first one answers last. It goes to a path of its own: the requests race each other to
  // the server, and a queued reply is taken by whichever request reaches its path first.
  server.queueDelay(ScoreServer::kFetchHidden, 300ms, "lento");
  tk::CurlHttp client(replies.sink(), trusting());
  // Handles count up from 1 in the order of the posts, whatever order the replies come in.
  int slow = client.post(url(ScoreServer::kFetchHidden), body());
  int table = client.post(url(ScoreServer::kFetch), body());
  int season = client.post(url(ScoreServer::kSeason), "id=57");
  EXPECT_EQ(slow, 1);
  EXPECT_EQ(table, 2);
  EXPECT_EQ(season, 3);
  ASSERT_TRUE(replies.waitFor(3));
  // Keyed by handle because the arrival order is not fixed. Comparing the whole map catches a
  // swapped text as well as a missing or repeated handle.
  std::map<int, std::string> byHandle;
  for (const tk::AsyncEvent& e : replies.events()) {
    EXPECT_EQ(e.status, 0);
    byHandle[e.id] = e.text;
  }
  EXPECT_EQ(byHandle, (std::map<int, std::string>{
                          {slow, "lento"}, {table, "1-57-TGluY2U=-1200|"}, {season, "0"}}));
}

// Every failure is a status other than 0 with no text, and one log line that names the path
// and never the body.
TEST_F(HttpClientTest, FailuresCarryNoTextAndLogOneLineWithoutTheBody) {
  constexpr size_t kCap = 4096;
  struct Case {
    const char* name;
    std::function<void(ScoreServer&)> script;
    bool ok;
    size_t length;
  };
  // The limit is inclusive: 4096 bytes pass and 4097 fail. Each size is also sent chunked, where
  // HTTP announces no total length, so the client can only find the excess by counting as the body
  // arrives.
  const Case cases[] = {
      {"exactly the cap", [](ScoreServer& s) { s.queueBigReply(ScoreServer::kFetch, kCap); }, true,
       kCap},
      {"exactly the cap, chunked",
       [](ScoreServer& s) { s.queueBigReply(ScoreServer::kFetch, kCap, true); }, true, kCap},
      {"one byte over", [](ScoreServer& s) { s.queueBigReply(ScoreServer::kFetch, kCap + 1); },
       false, 0},
      {"one byte over, chunked",
       [](ScoreServer& s) { s.queueBigReply(ScoreServer::kFetch, kCap + 1, true); }, false, 0},
      {"far over, chunked",
       [](ScoreServer& s) { s.queueBigReply(ScoreServer::kFetch, 50 * kCap, true); }, false, 0},
      {"HTTP 500", [](ScoreServer& s) { s.queueStatus(ScoreServer::kFetch, 500); }, false, 0},
      {"HTTP 404 with a text",
       [](ScoreServer& s) {
         s.queueReply(ScoreServer::kFetch, {404, "no", {}});
       },
       false, 0},
      {"slower than the total time-out",
       [](ScoreServer& s) { s.queueDelay(ScoreServer::kFetch, 20s, "tarde"); }, false, 0},
  };
  tk::CurlHttpOptions o = trusting();
  o.maxReplyBytes = kCap;
  // Far below the 20 second delay of the last case. That delay is in turn below the 30 seconds
  // postOnce() waits, so a time-out that did not work would show up as a successful reply with a
  // text.
  o.totalTimeoutMs = 1500;
  tk::CurlHttp client(replies.sink(), o);
  // One client serves all the cases, so a failed request must leave it able to send the next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    // The reply has to be queued before the post, or the request could reach the server first and
    // get its ordinary answer.
    c.script(server);
    tk::AsyncEvent e = postOnce(client, url(ScoreServer::kFetch));
    if (c.ok) {
      EXPECT_EQ(e.status, 0);
      EXPECT_EQ(e.text, std::string(c.length, 'x'));
      EXPECT_TRUE(log.lines().empty());
      continue;
    }
    EXPECT_NE(e.status, 0);
    EXPECT_EQ(e.text, "");
    // An ASSERT, since front() below needs a line to exist.
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines().front();
    EXPECT_NE(line.find("localhost:" + std::to_string(server.port()) + "/Tronkel/RecibirDatos.php"),
              std::string::npos)
        << line;
    // Both the key's value and its field name are looked for, so a body logged only in part is
    // caught too.
    EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
    EXPECT_EQ(line.find("secret_key"), std::string::npos) << line;
  }
}

// The certificate and host checks stay on: a server is trusted only through the system's CAs
// or the extra CA file, and only under a name its certificate gives.
TEST_F(HttpClientTest, UntrustedServersAndPlainAddressesAreRefused) {
  ScoreServer otherName({{"elsewhere.invalid"}, {}, true});
  otherName.start();
  ScoreServer plain({{"localhost"}, {"127.0.0.1"}, false});
  plain.start();
  struct Case {
    const char* name;
    std::string caFile, url;
  };
  // Each case spoils one thing and keeps the rest valid. The server with another name is given its
  // own CA file, for example, so only the name check can refuse it.
  const Case cases[] = {
      {"no extra CA", "", url(ScoreServer::kFetch)},
      {"a certificate for another name", otherName.caFile(),
       otherName.baseUrl() + ScoreServer::kFetch},
      {"plain http", server.caFile(), plain.baseUrl() + ScoreServer::kFetch},
      {"nobody listening", server.caFile(),
       "https://localhost:" + std::to_string(closedPort()) + "/" + ScoreServer::kFetch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    tk::CurlHttpOptions o;
    o.caFile = c.caFile;
    o.log = &log;
    // The CA file is set through the options at construction, so each case needs a client of its
    // own.
    tk::CurlHttp client(replies.sink(), o);
    tk::AsyncEvent e = postOnce(client, c.url);
    EXPECT_NE(e.status, 0);
    EXPECT_EQ(e.text, "");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines().front().find(kSecret), std::string::npos);
  }
  // The TLS servers saw handshakes at most, never a request; the plain one saw nothing.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(otherName.requests().empty());
  EXPECT_TRUE(plain.requests().empty());
}

TEST_F(HttpClientTest, AnUnreadableCaFileFailsEveryRequestAndSaysSo) {
  TempDir dir;
  std::string notPem = (dir.path() / "not.pem").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before a
  // client opens the file.
  std::ofstream(notPem) << "not a certificate\n";
  for (const std::string& caFile : {(dir.path() / "missing.pem").string(), notPem}) {
    SCOPED_TRACE(caFile);
    log.clear();
    tk::CurlHttpOptions o;
    o.caFile = caFile;
    o.log = &log;
    tk::CurlHttp client(replies.sink(), o);
    EXPECT_NE(postOnce(client, url(ScoreServer::kFetch)).status, 0);
    EXPECT_NE(postOnce(client, url(ScoreServer::kFetch)).status, 0);
    // Two requests fail but the message must appear exactly once for each client, so it is not
    // repeated per request.
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(),
                         "http: cannot read the CA file " + caFile),
              1);
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find(kSecret), std::string::npos);
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, DestroyingTheClientDropsAHangingRequest) {
  server.queueDelay(ScoreServer::kFetch, 30s);
  {
    tk::CurlHttp client(replies.sink(), trusting());
    client.post(url(ScoreServer::kFetch), body());
    // Makes sure the request is already at the server when the client is destroyed at the closing
    // brace, rather than still waiting to be sent.
    ASSERT_TRUE(server.waitForRequests(1));
  }
  // Not even a failure event may be delivered for the dropped request.
  EXPECT_TRUE(replies.events().empty());
}

// The game's own wiring: with realHttp the session talks to the server, its failures reach the
// game's log, and it can go away with a request still hanging.
TEST_F(HttpClientTest, ASessionWithTheRealClientReachesTheServer) {
  TempDir data;
  SessionOptions so;
  so.dataDir = data.str();
  so.sync = false;
  so.measureFonts = false;
  so.realHttp = true;
  so.settings.server_url = server.baseUrl();
  so.settings.server_ca_file = server.caFile();
  Session s(so);
  ASSERT_NE(s.netHttp(), nullptr);
  // The game must post through the very object that netHttp() returns, not through another client.
  EXPECT_EQ(&s.game().http(), static_cast<tk::Http*>(s.netHttp()));
  server.queueStatus(ScoreServer::kSeason, 500);
  s.game().http().post(url(ScoreServer::kSeason), "id=57");
  ASSERT_TRUE(server.waitForRequests(1));
  bool logged = false;
  // The server having the request does not mean the client has handled the 500 yet, so the log is
  // polled: 3000 rounds of 10 ms, about 30 seconds at most. Each round flushes first so that new
  // lines can be seen.
  for (int i = 0; i < 3000 && !logged; ++i) {
    s.flushNetLog();
    for (const std::string& line : s.game().log().lines())
      logged = logged || line.find("VerificarAtualizacionTabla.php failed") != std::string::npos;
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(logged);
  server.queueDelay(ScoreServer::kFetch, 30s);
  s.game().http().post(url(ScoreServer::kFetch), body());
  // The count includes the earlier 500 request, hence 2. The session is then destroyed at the end
  // of the test with this request unanswered, before the data folder declared above it.
  EXPECT_TRUE(server.waitForRequests(2));
}

}  // namespace
}  // namespace tronkel::test
