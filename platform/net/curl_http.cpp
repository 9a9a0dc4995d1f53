// SPDX-License-Identifier: MIT
#include "platform/net/curl_http.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/files.h"
#include "platform/log.h"

namespace tk {

// Carries form posts from the caller's thread to a worker that drives a curl multi handle. post()
// queues a request and wakes the worker; run() takes the queue, start() turns each request into a
// Transfer, and finish() turns its outcome into an event and, on failure, a log line. The mutex
// guards the queue, the stop flag, the handle counter and the waiting log lines. Curl holds plain
// pointers into a Transfer (body, error buffer, headers), so it cannot be copied and must outlive
// its easy handle.
struct CurlHttp::Transfer {
  int handle = 0;
  std::string url, body;
  size_t cap = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string reply;
  bool overCap = false;
  char error[CURL_ERROR_SIZE] = {};

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  // The easy handle goes before the header list it points to. It must already be out of the multi
  // handle, which run() sees to.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool loadCertificates(const std::string& path, std::vector<X509*>& out) {
  // Read as every named file is: without blocking, a plain file, at most 1 MiB.
  tk::ReadResult file = tk::readFileUpTo(path, tk::kMiB, true, true);
  if (file.status != tk::ReadResult::Ok || file.bytes.empty()) return false;
  // The BIO reads the bytes in place, so `file` must outlive it; the 1 MiB limit keeps the size
  // within an int.
  BIO* bio = BIO_new_mem_buf(file.bytes.data(), int(file.bytes.size()));
  if (!bio) {
    ERR_clear_error();
    return false;
  }
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) out.push_back(cert);
  ERR_clear_error();  // the end of the file reads as an error
  BIO_free(bio);
  return !out.empty();
}

// The reply is kept whole or not at all: past the cap the transfer stops and fails.
size_t onData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<CurlHttp::Transfer*>(user);
  size_t bytes = size * count;
  // The reply never exceeds the cap, so this subtraction cannot wrap. With a cap of 65536 and
  // 65000 bytes held, 536 more fit and 537 do not. Returning 0 makes curl abort with a write
  // error, and overCap lets finish() give the real reason.
  if (bytes > t->cap - t->reply.size()) {
    t->overCap = true;
    return 0;
  }
  t->reply.append(data, bytes);
  return bytes;
}

// The extra certificates join the store that already holds the system's, so both are trusted.
CURLcode onSslContext(CURL*, void* sslContext, void* user) {
  auto* certs = static_cast<std::vector<x509_st*>*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  if (!store) return CURLE_SSL_CERTPROBLEM;
  // The store takes its own reference to each certificate, so extraCerts_ still owns its own and
  // can serve later connections.
  for (X509* cert : *certs)
    if (X509_STORE_add_cert(store, cert) != 1) {
      ERR_clear_error();
      return CURLE_SSL_CERTPROBLEM;
    }
  return CURLE_OK;
}

// Scheme, host, port and path of an address: enough to tell which request failed, without the
// query or any user part.
std::string describe(const std::string& url) {
  CURLU* u = curl_url();
  if (!u) return "an address";
  std::string out = "an address that does not parse";
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    auto part = [u](CURLUPart which) {
      char* value = nullptr;
      std::string s;
      if (curl_url_get(u, which, &value, 0) == CURLUE_OK && value) s = value;
      curl_free(value);
      return s;
    };
    // Without flags curl returns a port only when the address names one, hence the optional colon.
    std::string port = part(CURLUPART_PORT);
    out = part(CURLUPART_SCHEME) + "://" + part(CURLUPART_HOST) + (port.empty() ? "" : ":" + port) +
          part(CURLUPART_PATH);
  }
  curl_url_cleanup(u);
  return out;
}

}  // namespace

// An unreadable CA file does not throw: it is noted, and each request then fails in start(). The
// worker starts last, so the certificates, caUnreadable_ and multi_ are set before it reads them
// without a lock.
CurlHttp::CurlHttp(std::function<void(AsyncEvent)> post, CurlHttpOptions options)
    : post_(std::move(post)), options_(std::move(options)) {
  initCurlOnce();
  if (!options_.caFile.empty() && !loadCertificates(options_.caFile, extraCerts_)) {
    caUnreadable_ = true;
    note("http: cannot read the CA file " + options_.caFile);
  }
  multi_ = curl_multi_init();
  if (!multi_) throw std::runtime_error("cannot start the HTTP client");
  worker_ = std::thread([this] { run(); });
}

// The flag is set before the wake-up so that the worker sees it. Only after the join may the multi
// handle and certificates be freed. The last flush writes what the worker left, so the log must
// still exist here.
CurlHttp::~CurlHttp() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  curl_multi_wakeup(multi_);
  worker_.join();
  curl_multi_cleanup(multi_);
  for (X509* cert : extraCerts_) X509_free(cert);
  flushLog();
}

// The handle comes back in the reply's event, which the worker may send before this call has
// returned.
int CurlHttp::post(const std::string& url, const std::string& body) {
  flushLog();
  int handle;
  {
    std::lock_guard lock(mutex_);
    handle = nextHandle_++;
    queue_.push_back({handle, url, body});
  }
  curl_multi_wakeup(multi_);
  return handle;
}

// The flag is cleared under the lock that note() sets it under, so a line added later raises it
// again. Writing happens after the lock is released, so slow output does not hold up the worker.
void CurlHttp::flushLog() {
  if (!logWaiting_.load(std::memory_order_acquire)) return;
  std::vector<std::string> lines;
  {
    std::lock_guard lock(mutex_);
    lines.swap(pendingLog_);
    logWaiting_.store(false, std::memory_order_relaxed);
  }
  if (options_.log)
    for (const std::string& line : lines) options_.log->line(line);
}

void CurlHttp::note(std::string line) {
  std::lock_guard lock(mutex_);
  pendingLog_.push_back(std::move(line));
  logWaiting_.store(true, std::memory_order_release);
}

void CurlHttp::run() {
  CURLM* multi = multi_;
  for (;;) {
    std::deque<Request> fresh;
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
      fresh.swap(queue_);
    }
    // Started outside the lock, because a request that fails at once reaches note(), which locks
    // the same mutex.
    for (Request& r : fresh) start(std::move(r));

    int running = 0;
    curl_multi_perform(multi, &running);
    // Gathered first, because a message from curl does not survive the removal of its handle.
    std::vector<std::pair<CURL*, CURLcode>> done;
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left))
      if (m->msg == CURLMSG_DONE) done.emplace_back(m->easy_handle, m->data.result);
    for (const auto& [finished, code] : done) {
      CURL* easy = finished;  // a plain variable: lambdas cannot capture a structured binding
      auto it = std::find_if(active_.begin(), active_.end(),
                             [easy](const auto& t) { return t->easy == easy; });
      if (it == active_.end()) continue;
      curl_multi_remove_handle(multi, easy);
      // Runs between removal and erase: it still asks the easy handle for the response code, and
      // the erase destroys that handle.
      finish(**it, code);
      active_.erase(it);
    }
    // Sleeps until a socket is ready, a time-out is due, or post() or the destructor wakes it.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  for (auto& t : active_) curl_multi_remove_handle(multi, t->easy);
  active_.clear();
}

// A request that fails here is still reported through finish(); its Transfer then dies on return
// without entering active_.
void CurlHttp::start(Request r) {
  auto t = std::make_unique<Transfer>();
  t->handle = r.handle;
  t->url = std::move(r.url);
  t->body = std::move(r.body);
  t->cap = options_.maxReplyBytes;
  if (caUnreadable_) return finish(*t, CURLE_SSL_CACERT_BADFILE);
  t->easy = curl_easy_init();
  if (!t->easy) return finish(*t, CURLE_FAILED_INIT);

  CURL* e = t->easy;
  CURLcode bad = CURLE_OK;
  // Remembers the first error only. The values reach a variadic function, so their types must be
  // exactly what curl expects, hence 0L and the casts.
  auto set = [&](CURLoption option, auto value) {
    CURLcode c = curl_easy_setopt(e, option, value);
    if (c != CURLE_OK && bad == CURLE_OK) bad = c;
  };
  t->headers = curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
  // An empty value removes the header, so curl does not wait for a go-ahead before sending a
  // larger body.
  t->headers = curl_slist_append(t->headers, "Expect:");
  set(CURLOPT_URL, t->url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  if (!extraCerts_.empty()) {
    set(CURLOPT_SSL_CTX_FUNCTION, &onSslContext);
    set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(&extraCerts_));
    set(CURLOPT_CA_CACHE_TIMEOUT, 0L);  // the store gets our certificates: never share it
  }
  set(CURLOPT_POST, 1L);
  set(CURLOPT_POSTFIELDS, t->body.data());
  set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
  set(CURLOPT_HTTPHEADER, t->headers);
  set(CURLOPT_USERAGENT, "Tronkel/" TRONKEL_VERSION);
  set(CURLOPT_WRITEFUNCTION, &onData);
  set(CURLOPT_WRITEDATA, static_cast<void*>(t.get()));
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
  set(CURLOPT_ERRORBUFFER, t->error);
  set(CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
  set(CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_QUICK_EXIT, 1L);  // a name lookup under way does not hold up shutdown
  // One refused option stops the request, so it never goes out lacking a check or a time-out.
  if (bad != CURLE_OK) return finish(*t, bad);
  if (curl_multi_add_handle(multi_, e) != CURLM_OK) return finish(*t, CURLE_FAILED_INIT);
  active_.push_back(std::move(t));
}

// The status is 0 for any 2xx answer, the HTTP code for another answer, or curl's own code when
// the transfer failed: 204 gives 0, 404 gives 404 with empty text. The easy handle may be null
// when the code is an error.
void CurlHttp::finish(Transfer& t, int code) {
  int status = code;
  std::string text, reason;
  if (code == CURLE_OK) {
    long http = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &http);
    if (http >= 200 && http < 300) {
      status = 0;
      text = std::move(t.reply);
    } else {
      status = http > 0 ? static_cast<int>(http) : -1;
      reason = "the server answered HTTP " + std::to_string(http);
    }
  } else if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
    reason = "the reply is longer than " + std::to_string(t.cap) + " bytes";
  } else if (code == CURLE_SSL_CACERT_BADFILE && caUnreadable_) {
    reason = "the CA file cannot be read";
  } else {
    reason = t.error[0] ? t.error : curl_easy_strerror(static_cast<CURLcode>(code));
  }
  // Noted before the event is sent, so a flush made on receiving the event finds the line.
  if (status != 0) note("http: POST " + describe(t.url) + " failed: " + reason);
  post_(AsyncEvent::http(t.handle, status, std::move(text)));
}

}  // namespace tk
