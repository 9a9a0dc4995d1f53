// SPDX-License-Identifier: MIT
#include "server/metrics.h"

#include <cstdio>

namespace tronkel::server {

namespace {

std::string number(double v) {
  char text[32];
  // Six significant digits without trailing zeros, so a bucket's bound reads "0.25" and not
  // "0.250000".
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

}  // namespace

ServerMetrics::ServerMetrics() {
  // Every reason is listed from the start, so that a scraper sees a zero before the first one.
  for (const char* reason :
       {"rate_limit", "connection_cap", "address_cap", "header_timeout", "body_timeout",
        "request_timeout", "bad_request", "header_too_large", "body_too_large"})
    refusals_[reason] = 0;
}

void ServerMetrics::answered(const std::string& path, int status, double milliseconds) {
  const double seconds = milliseconds / 1000;
  std::lock_guard lock(mutex_);
  ++requests_[{path, status}];
  // The buckets are cumulative, as Prometheus expects: an answer raises each bucket whose bound it
  // doesn't exceed. With bounds of 0.1 and 0.5, for example, 200 ms would raise only the second.
  // An answer slower than the last bound raises none and shows only in count_.
  for (size_t i = 0; i < kBuckets.size(); ++i)
    if (seconds <= kBuckets[i]) ++buckets_[i];
  ++count_;
  sumSeconds_ += seconds;
}

void ServerMetrics::refused(const std::string& reason) {
  std::lock_guard lock(mutex_);
  // A reason that isn't listed in the constructor starts at 0 here and appears from then on.
  ++refusals_[reason];
}

std::string ServerMetrics::text(size_t openConnections) const {
  // Held until the text is done, so the buckets, the sum and the count belong to the same answers.
  std::lock_guard lock(mutex_);
  std::string out =
      "# HELP tronkel_http_requests_total Requests answered, by path and status.\n"
      "# TYPE tronkel_http_requests_total counter\n";
  // Labels are written without escaping, so callers must pass paths and reasons free of quotes,
  // backslashes and line breaks.
  for (const auto& [key, n] : requests_)
    out += "tronkel_http_requests_total{path=\"" + key.first + "\",status=\"" +
           std::to_string(key.second) + "\"} " + std::to_string(n) + "\n";
  out +=
      "# HELP tronkel_http_refusals_total Connections and requests turned away, by reason.\n"
      "# TYPE tronkel_http_refusals_total counter\n";
  for (const auto& [reason, n] : refusals_)
    out += "tronkel_http_refusals_total{reason=\"" + reason + "\"} " + std::to_string(n) + "\n";
  out +=
      "# HELP tronkel_http_request_duration_seconds From a request's first byte to the end of "
      "its answer.\n"
      "# TYPE tronkel_http_request_duration_seconds histogram\n";
  for (size_t i = 0; i < kBuckets.size(); ++i)
    out += "tronkel_http_request_duration_seconds_bucket{le=\"" + number(kBuckets[i]) + "\"} " +
           std::to_string(buckets_[i]) + "\n";
  // The +Inf bucket takes in every answer, so it is always equal to the count written below.
  out +=
      "tronkel_http_request_duration_seconds_bucket{le=\"+Inf\"} " + std::to_string(count_) + "\n";
  out += "tronkel_http_request_duration_seconds_sum " + number(sumSeconds_) + "\n";
  out += "tronkel_http_request_duration_seconds_count " + std::to_string(count_) + "\n";
  // The number comes from the caller, as this class doesn't follow connections itself.
  out +=
      "# HELP tronkel_http_open_connections Connections open now.\n"
      "# TYPE tronkel_http_open_connections gauge\n"
      "tronkel_http_open_connections " +
      std::to_string(openConnections) + "\n";
  return out;
}

}  // namespace tronkel::server
