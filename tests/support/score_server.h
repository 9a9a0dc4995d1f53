// SPDX-License-Identifier: MIT
#pragma once
// A score server on loopback for the HTTP client and the online screens: HTTPS with a
// certificate made at start-up, the game's five paths answered simply, every request recorded,
// and canned replies (slow, failing or too long) queued per path by the test.
//
//   ScoreServer server;
//   server.setTable("1-57-TGluY2U=-1200|");
//   server.start();
//   SessionOptions so;
//   so.realHttp = true;
//   so.settings.server_url = server.baseUrl();
//   so.settings.server_ca_file = server.caFile();
//   so.settings.server_secret = server.secret();
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "protocol/score_protocol.h"
#include "tests/support/temp_dir.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace tronkel::test {

class ScoreServer {
 public:
  struct Options {
    // Names and addresses the certificate is made out to.
    std::vector<std::string> dnsNames{"localhost"};
    std::vector<std::string> ipAddresses{"127.0.0.1"};
    bool tls = true;  // false: plain HTTP, to show that the game will not speak it
  };

  struct Req {
    std::string path;  // without the leading "/", e.g. "Tronkel/EnviarDatos.php"
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> fields;  // as sent, in order, not decoded
    std::optional<std::string> field(const std::string& name) const;
  };

  struct Reply {
    int status = 200;
    std::string text;
    std::chrono::milliseconds delay{0};  // cut short when the server stops
    bool chunked = false;                // sent without a length, in pieces
  };

  static constexpr const char* kSubmit = protocol::kSubmit;
  static constexpr const char* kSubmitHidden = protocol::kSubmitHidden;
  static constexpr const char* kFetch = protocol::kFetch;
  static constexpr const char* kFetchHidden = protocol::kFetchHidden;
  static constexpr const char* kSeason = protocol::kSeasonCheck;

  ScoreServer();
  explicit ScoreServer(Options options);
  ~ScoreServer();
  ScoreServer(const ScoreServer&) = delete;
  ScoreServer& operator=(const ScoreServer&) = delete;

  // A page's origin ("http://127.0.0.1:8080") allowed to read the replies from a browser, with
  // the pre-flight answered; none (the default): no cross-origin headers at all. Before start().
  void setAllowOrigin(std::string origin) { allowOrigin_ = std::move(origin); }
  // Makes the certificate, binds a free port on 127.0.0.1 and serves on its own thread.
  void start();
  void stop();

  std::string baseUrl() const;  // "https://localhost:PORT/" ("http://" without tls)
  int port() const { return port_; }
  std::string caFile() const;   // the certificate, PEM, to trust as server_ca_file
  std::string keyFile() const;  // its private key, PEM

  // The default answers. Submissions without an id get the next id ("1_57"), with one "1_0";
  // fetches get the table text; the season check gets the season reply. A request whose
  // secret_key is not the secret gets "0_secret".
  void setSecret(std::string secret);
  std::string secret() const;
  void setNextId(int id);
  void setTable(std::string text);
  void setHiddenTable(std::string text);
  void setSeasonReply(std::string text);

  // The next request to the path gets this reply instead (first queued, first used).
  void queueReply(const std::string& path, Reply reply);
  void queueReply(const std::string& path, std::string text);
  void queueStatus(const std::string& path, int status);
  void queueDelay(const std::string& path, std::chrono::milliseconds delay, std::string text = "");
  // A reply of that many bytes, with its length up front or (chunked) without.
  void queueBigReply(const std::string& path, size_t bytes, bool chunked = false);

  std::vector<Req> requests() const;
  std::vector<Req> requestsTo(const std::string& path) const;
  // Waits (up to the deadline) until at least n requests have arrived.
  bool waitForRequests(size_t n, std::chrono::milliseconds deadline = std::chrono::seconds(10));

 private:
  void handle(const httplib::Request& in, httplib::Response& out);
  std::string defaultReply(const Req& r);

  Options options_;
  std::string allowOrigin_;
  TempDir dir_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::condition_variable stopping_;
  bool stopped_ = false;
  std::string secret_ = "Tr0nk3lS3c";
  int nextId_ = 57;
  std::string table_, hiddenTable_, season_ = "1";
  std::map<std::string, std::deque<Reply>> queued_;
  std::vector<Req> requests_;
};

}  // namespace tronkel::test
