// SPDX-License-Identifier: MIT
#pragma once
// HTTPS/1.1 for many connections on a few threads: requests in, answers out. The engine frames
// the requests itself (one length, a header, body and whole-request deadline each), caps the
// connections, in all and per address, from the moment they are accepted, and says what it
// served and refused. What a request means is the handler's business.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tronkel::server {

struct HttpRequest {
  std::string method;  // as sent
  std::string target;  // path and query as sent
  std::string contentType;
  std::string forwardedFor;  // the X-Forwarded-For header, only when the engine is told to read it
  std::string peer;          // the connection's address
  std::string body;
};

struct HttpReply {
  int status = 200;
  std::string contentType = "text/plain";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  bool close = false;  // end the connection after this answer
};

// What was answered, after the answer went out (or could not): for the log and the figures.
struct HttpExchange {
  std::string method, target;  // as sent, or empty when the request never got that far
  int status = 0;
  double milliseconds = 0;  // from the request's first byte to the end of the answer
  size_t bytesSent = 0;
};

// Why the engine turned a connection or a request away on its own.
enum class Refusal {
  ConnectionCap,   // max_connections open already: closed at accept
  AddressCap,      // the address holds its share already: closed at accept
  HeaderTimeout,   // the head did not arrive in time
  BodyTimeout,     // the body did not arrive in time
  RequestTimeout,  // the whole request did not arrive in time
  BadFraming,      // unreadable, or a length that is not one clear number (400)
  HeaderTooLarge,  // 431
  BodyTooLarge,    // 413
};
const char* refusalName(Refusal r);

struct EngineSettings {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free one
  std::string certFile, keyFile;
  int ioThreads = 0;  // 0: a share of the machine's cores
  size_t maxConnections = 16384;
  size_t maxConnectionsPerAddress = 0;   // 0: no cap per address
  std::chrono::milliseconds idle{5000};  // a kept-alive connection waiting for its next request
  // The head, from the connection's accept, or on a kept-alive one from the request's first byte.
  std::chrono::milliseconds header{10000};
  std::chrono::milliseconds body{10000};     // the body, from the end of the head
  std::chrono::milliseconds request{20000};  // the whole request, from its first byte
  std::chrono::milliseconds write{5000};     // an answer going out
  size_t maxHeader = 8192;
  size_t maxBody = 4096;
  bool readForwardedFor = false;
  std::string refusalBody = "0_";  // the body of the engine's own refusals
  std::vector<std::pair<std::string, std::string>> commonHeaders;  // on the engine's own answers
};

class HttpEngine {
 public:
  // Called once per request; reply from any thread, exactly once.
  using Reply = std::function<void(HttpReply)>;
  using Handler = std::function<void(HttpRequest&&, Reply)>;
  struct Observer {
    std::function<void(const HttpExchange&)> exchanged;
    std::function<void(Refusal)> refused;
  };

  HttpEngine(EngineSettings settings, Handler handler, Observer observer = {});
  ~HttpEngine();
  HttpEngine(const HttpEngine&) = delete;
  HttpEngine& operator=(const HttpEngine&) = delete;

  // Loads the certificate and listens. False with a one-line reason; certificateError tells a
  // bad certificate or key from an address that cannot be had.
  bool bind(std::string& error, bool& certificateError);
  int port() const;
  // Connections that may be open at once: max_connections, or fewer when the process may not
  // open that many files.
  size_t connectionLimit() const;
  // Serves until stop(), from any thread; runs the engine's threads and returns once they end.
  void run();
  bool running() const;
  void stop();
  size_t openConnections() const;

  struct Impl;  // Boost.Beast's side, kept out of this header

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace tronkel::server
