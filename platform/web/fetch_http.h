// SPDX-License-Identifier: MIT
#pragma once
// The score-server client of the browser build: form posts through the browser's fetch. The
// browser owns HTTPS and the certificate checks; plain http:// addresses are refused here as on
// the desktop (but for the page's own address when the page itself comes from this machine in
// http, as scripts/web serves it), a reply longer than the cap counts as a failure, and a request
// gives up after the time-out. Redirects are the browser's to follow: a page cannot turn them off.
// The fetch's callbacks run on the page's one thread, between frames, and post the reply as an
// Http event.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/async.h"
#include "platform/http.h"

namespace tk {

class Log;

class FetchHttp : public Http {
 public:
  FetchHttp(std::function<void(AsyncEvent)> post, Log* log, unsigned timeoutMs = 10000,
            size_t maxReplyBytes = 64 * 1024);
  // Requests under way are cancelled and report nothing.
  ~FetchHttp() override;
  FetchHttp(const FetchHttp&) = delete;
  FetchHttp& operator=(const FetchHttp&) = delete;

  int post(const std::string& url, const std::string& body) override;
  // Failure lines are written as they happen; nothing waits here.
  void flushLog() {}

  struct Request;

 private:
  void finish(Request& r, int status, std::string text, const std::string& reason);

  std::function<void(AsyncEvent)> post_;
  Log* log_;
  unsigned timeoutMs_;
  size_t maxReplyBytes_;
  int nextHandle_ = 1;
  std::vector<std::unique_ptr<Request>> active_;
};

}  // namespace tk
