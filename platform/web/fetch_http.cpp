// SPDX-License-Identifier: MIT
#include "platform/web/fetch_http.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "platform/log.h"

// A page served from this machine may reach its own address in plain http: the request never
// leaves the machine (scripts/web passes the local score server through there).
// clang-format off
EM_JS(int, tronkel_own_loopback, (const char* address), {
  try {
    var url = new URL(UTF8ToString(address));
    var host = location.hostname;
    var loopback = host === "127.0.0.1" || host === "localhost" || host === "[::1]";
    return loopback && location.protocol === "http:" && url.origin === location.origin ? 1 : 0;
  } catch (e) {
    return 0;
  }
});
// clang-format on

namespace tk {

struct FetchHttp::Request {
  FetchHttp* owner = nullptr;
  int handle = 0;
  std::string url, body;
  emscripten_fetch_t* fetch = nullptr;
};

namespace {

// Scheme, host, port and path of an address: enough to tell which request failed, without the
// query or any user part.
std::string describe(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return "an address that does not parse";
  size_t start = scheme + 3;
  size_t end = url.find_first_of("?#", start);
  std::string rest = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  return url.substr(0, scheme) + "://" + authority +
         (slash == std::string::npos ? "/" : rest.substr(slash));
}

bool isHttps(const std::string& url) {
  if (url.size() < 8) return false;
  std::string scheme = url.substr(0, 8);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), ::tolower);
  return scheme == "https://";
}

}  // namespace

FetchHttp::FetchHttp(std::function<void(AsyncEvent)> post, Log* log, unsigned timeoutMs,
                     size_t maxReplyBytes)
    : post_(std::move(post)), log_(log), timeoutMs_(timeoutMs), maxReplyBytes_(maxReplyBytes) {}

FetchHttp::~FetchHttp() {
  for (auto& r : active_)
    if (r->fetch) emscripten_fetch_close(r->fetch);  // no callback runs after this
}

int FetchHttp::post(const std::string& url, const std::string& body) {
  auto r = std::make_unique<Request>();
  r->owner = this;
  r->handle = nextHandle_++;
  r->url = url;
  r->body = body;
  Request& req = *r;
  const int handle = req.handle;  // finish() lets go of the request
  active_.push_back(std::move(r));
  if (!isHttps(url) && !tronkel_own_loopback(url.c_str())) {
    finish(req, -1, "", "only https:// addresses are allowed");
    return handle;
  }

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "POST");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = timeoutMs_;
  static const char* headers[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
  attr.requestHeaders = headers;
  attr.requestData = req.body.data();
  attr.requestDataSize = req.body.size();
  attr.userData = &req;
  attr.onsuccess = [](emscripten_fetch_t* f) {
    auto* q = static_cast<Request*>(f->userData);
    FetchHttp& self = *q->owner;
    if (f->numBytes > self.maxReplyBytes_)
      return self.finish(
          *q, -1, "", "the reply is longer than " + std::to_string(self.maxReplyBytes_) + " bytes");
    // fetch counts any answer as a success; only 2xx carries a reply the game reads.
    if (f->status < 200 || f->status >= 300)
      return self.finish(*q, f->status, "",
                         "the server answered HTTP " + std::to_string(f->status));
    self.finish(*q, 0, std::string(f->data, size_t(f->numBytes)), "");
  };
  attr.onerror = [](emscripten_fetch_t* f) {
    auto* q = static_cast<Request*>(f->userData);
    // The browser tells a page little about a failure: no answer (refused, a certificate the
    // browser does not trust, a cross-origin refusal or a time-out) comes as status 0.
    if (f->status > 0)
      q->owner->finish(*q, f->status, "", "the server answered HTTP " + std::to_string(f->status));
    else
      q->owner->finish(*q, -1, "", std::string("no answer (") + f->statusText + ")");
  };
  req.fetch = emscripten_fetch(&attr, url.c_str());
  if (!req.fetch) finish(req, -1, "", "the browser would not start the request");
  return handle;
}

void FetchHttp::finish(Request& r, int status, std::string text, const std::string& reason) {
  if (status != 0 && log_) log_->line("http: POST " + describe(r.url) + " failed: " + reason);
  post_(AsyncEvent::http(r.handle, status, std::move(text)));
  if (r.fetch) emscripten_fetch_close(r.fetch);
  auto it = std::find_if(active_.begin(), active_.end(), [&r](auto& a) { return a.get() == &r; });
  if (it != active_.end()) active_.erase(it);
}

}  // namespace tk
