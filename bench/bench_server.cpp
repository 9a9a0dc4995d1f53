// SPDX-License-Identifier: MIT
// tronkel-server under load: 200 clients on loopback, each submitting its season best or fetching
// the table as fast as the server answers, for 10 seconds, on SQLite and on PostgreSQL. Counters:
// requests a second, the 99th-percentile latency, failed requests, and the rows lost or doubled
// (every answered submission must be in the table, each player once).
//
//   build/bench/bench_server --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "protocol/score_protocol.h"
#include "tests/support/pg_cluster.h"
#include "tests/support/real_score_server.h"

namespace {

using namespace tronkel;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 200;
constexpr auto kLength = std::chrono::seconds(10);

struct ClientResult {
  std::vector<double> latenciesMs;
  int failures = 0;
  int64_t id = -1;            // the player this client became
  int64_t bestAnswered = -1;  // its best score that the server acknowledged
  int newIds = 0;             // answers that handed out an id
};

void client(const test::RealScoreServer& server, int n, Clock::time_point end, ClientResult& r) {
  httplib::SSLClient http("localhost", server.port());
  http.set_ca_cert_path(server.caFile().c_str());
  http.enable_server_certificate_verification(true);
  http.set_keep_alive(true);
  http.set_tcp_nodelay(true);  // as the game's client does
  const std::string secret = "&secret_key=" + server.secret();
  const std::string name = "NombreUsuario=" + std::string(n % 2 ? "T3Nv" : "TGluY2U%3D");
  int64_t score = 0;
  for (int i = 0; Clock::now() < end; ++i) {
    bool submit = i % 2 == 0;
    std::string body;
    const char* path;
    if (submit) {
      score += 1 + (n + i) % 7;
      body = (r.id > 0 ? "id=" + std::to_string(r.id) + "&" : "") + name +
             "&puntaje=" + std::to_string(score) + secret;
      path = protocol::kSubmit;
    } else {
      body = "id=" + std::to_string(r.id) + "&no_lines=10" + secret;
      path = protocol::kFetch;
    }
    auto start = Clock::now();
    auto res =
        http.Post((std::string("/") + path).c_str(), body, "application/x-www-form-urlencoded");
    r.latenciesMs.push_back(
        std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!res || res->status != 200) {
      ++r.failures;
      continue;
    }
    if (!submit) continue;
    if (res->body.rfind("1_", 0) != 0) {
      ++r.failures;
      continue;
    }
    int64_t id = std::stoll(res->body.substr(2));
    if (id != 0) {
      ++r.newIds;
      r.id = id;
    }
    r.bestAnswered = score;
  }
}

void BM_TwoHundredClients(benchmark::State& state) {
  const bool postgres = state.range(0) == 1;
  std::unique_ptr<test::PgCluster> cluster;
  std::string db = "sqlite:";
  if (postgres) {
    cluster = std::make_unique<test::PgCluster>(true);  // with fsync, as a real database runs
    if (!cluster->unavailable().empty()) {
      state.SkipWithError(("PostgreSQL cannot run here: " + cluster->unavailable()).c_str());
      return;
    }
    db = cluster->newDatabase();
  }
  server::ServerSettings settings = test::RealScoreServer::testSettings();
  settings.maxConnections = 256;
  settings.maxConnectionsPerAddress = 256;
  settings.timeoutSeconds = 5;
  test::RealScoreServer server(db, settings);

  for (auto _ : state) {
    std::vector<ClientResult> results(kClients);
    std::vector<std::thread> clients;
    auto end = Clock::now() + kLength;
    auto start = Clock::now();
    for (int n = 0; n < kClients; ++n)
      clients.emplace_back([&, n] { client(server, n, end, results[size_t(n)]); });
    for (std::thread& t : clients) t.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> all;
    int failures = 0, newIds = 0;
    std::map<int64_t, int64_t> expected;  // id -> best answered
    for (const ClientResult& r : results) {
      all.insert(all.end(), r.latenciesMs.begin(), r.latenciesMs.end());
      failures += r.failures;
      newIds += r.newIds;
      if (r.id > 0) expected[r.id] = r.bestAnswered;
    }
    std::sort(all.begin(), all.end());
    std::map<int64_t, int64_t> stored;
    int64_t doubled = 0;
    for (const server::TableRow& row :
         server.store().table(server::Board::Main, server.currentSeason(), 1000000, -1))
      doubled += !stored.emplace(row.id, row.score).second;
    int64_t lost = 0;
    for (const auto& [id, best] : expected) {
      auto it = stored.find(id);
      lost += it == stored.end() || it->second < best;
    }
    state.counters["requests"] = double(all.size());
    state.counters["req_per_s"] = double(all.size()) / seconds;
    state.counters["p99_ms"] = all.empty() ? 0 : all[all.size() * 99 / 100];
    state.counters["p50_ms"] = all.empty() ? 0 : all[all.size() / 2];
    state.counters["failed"] = failures;
    state.counters["lost"] = double(lost);
    // More rows than players that were handed an id, or a player twice.
    state.counters["doubled"] = double(doubled + int64_t(stored.size()) - newIds);
  }
}

BENCHMARK(BM_TwoHundredClients)
    ->ArgName("postgres")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
