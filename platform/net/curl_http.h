// SPDX-License-Identifier: MIT
#pragma once
// The real score-server client: libcurl on one worker thread. Form posts over HTTPS only, with
// the certificate and host checks always on, time-outs and a cap on the reply size. Replies come
// back through the given callback (from the worker thread) as Http events.
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/async.h"
#include "platform/http.h"

struct x509_st;

namespace tk {

class Log;

struct CurlHttpOptions {
  // A PEM file of extra certificates to trust besides the system's (a local test server's).
  std::string caFile;
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 10000;
  size_t maxReplyBytes = 64 * 1024;  // a longer reply fails as a whole
  // One line per failed request, naming the address and the reason, never the body. The lines
  // are written on the thread that calls post() or flushLog(), never on the worker (the log is
  // the game thread's).
  Log* log = nullptr;
};

class CurlHttp : public Http {
 public:
  explicit CurlHttp(std::function<void(AsyncEvent)> post, CurlHttpOptions options = {});
  // Stops the worker at once: transfers under way are dropped and report nothing.
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  int post(const std::string& url, const std::string& body) override;
  // Writes the failure lines that the worker has gathered since the last call. Called every
  // frame: without a line waiting it reads one flag and takes no lock.
  void flushLog();

  struct Transfer;  // one request on the worker

 private:
  struct Request {
    int handle;
    std::string url, body;
  };
  void run();
  void start(Request request);
  void finish(Transfer& t, int curlCode);
  void note(std::string line);

  std::function<void(AsyncEvent)> post_;
  CurlHttpOptions options_;
  std::vector<x509_st*> extraCerts_;  // from caFile
  bool caUnreadable_ = false;

  void* multi_ = nullptr;  // CURLM, created before the worker and wakes it
  std::mutex mutex_;
  bool stop_ = false;
  int nextHandle_ = 1;
  std::deque<Request> queue_;
  std::vector<std::string> pendingLog_;
  std::atomic<bool> logWaiting_{false};            // pendingLog_ has lines
  std::vector<std::unique_ptr<Transfer>> active_;  // worker only
  std::thread worker_;
};

}  // namespace tk
