// SPDX-License-Identifier: MIT
// tronkel-server's store with a million players: the main table filled with 1,000,000 players and
// the hidden one with 250,000, through the store's own submissions, then 200 clients at once
// fetching the top ten with their own row, each as a player picked at random (so at any rank).
// Arguments: the clients, and the milliseconds between one client's fetches (0: none). Counters:
// the latency's median and 99th percentile, fetches a second, and the resident memory after the
// filling and after the load (the SQLite store's caches are bounded).
//
//   build/bench/bench_million --benchmark_counters_tabular=true
//
// The filled SQLite file is kept (in $TRONKEL_BENCH_DIR, else the system's temporary folder) and
// used again by the next run; PostgreSQL runs on a throw-away cluster and is filled each time.
// bench_million --fill DB IDS [PLAYERS] only fills the current season of DB and writes the
// players' ids to IDS, for the same load through HTTP (scripts/bench-server).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/store.h"
#include "tests/support/pg_cluster.h"

namespace {

using namespace tronkel;
using Clock = std::chrono::steady_clock;

constexpr int64_t kMainPlayers = 1000000;
constexpr int kFillThreads = 64;
constexpr int kFetches = 20000;
constexpr int64_t kSeason = 1798243200;  // 2026-12-21

double residentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}

// Scores as a game's: most players low, with many ties, a few far ahead.
int64_t scoreFor(std::mt19937_64& random) {
  std::exponential_distribution<double> d(1.0 / 800);
  return std::min<int64_t>(int64_t(d(random)), 1000000000);
}

// Fills the main table and the hidden one (the first quarter of the players play both).
std::vector<int64_t> fill(server::Store& store, int64_t players = kMainPlayers,
                          int64_t season = kSeason) {
  std::vector<int64_t> ids(players);
  std::atomic<int64_t> next = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kFillThreads; ++t)
    threads.emplace_back([&, t] {
      std::mt19937_64 random(t);
      for (int64_t i; (i = next++) < players;) {
        std::string name(1, 'P');
        name += std::to_string(i);
        ids[i] =
            *store.submit(server::Board::Main, std::nullopt, name, scoreFor(random), season, i);
        if (i < players / 4)
          store.submit(server::Board::Hidden, ids[i], name, scoreFor(random), season, i);
      }
    });
  for (std::thread& t : threads) t.join();
  return ids;
}

std::string keptFile() {
  const char* dir = std::getenv("TRONKEL_BENCH_DIR");
  std::filesystem::path base = dir && *dir ? dir : std::filesystem::temp_directory_path();
  return (base / "tronkel-million.sqlite").string();
}

std::vector<int64_t> readIds(const std::string& path) {
  std::vector<int64_t> ids;
  std::ifstream in(path);
  for (int64_t id; in >> id;) ids.push_back(id);
  return ids;
}

void writeIds(const std::string& path, const std::vector<int64_t>& ids) {
  std::ofstream out(path);
  for (int64_t id : ids) out << id << "\n";
}

// As many clients as the first argument. With a second argument of 0 each fetches again as soon
// as it has its answer (what the store can do at most); otherwise each fetches once every that
// many milliseconds, as players do, and a fetch's time counts from when it was due, so that a
// store falling behind shows in the figures.
void load(benchmark::State& state, server::Store& store, const std::vector<int64_t>& ids) {
  const int kClients = int(state.range(0));
  const auto every = std::chrono::milliseconds(state.range(1));
  const int kFetchesPerClient = kFetches / kClients;
  double filledMiB = residentMiB();
  std::vector<double> latencies;
  double seconds = 0;
  for (auto _ : state) {
    std::vector<std::vector<double>> each(kClients);
    auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
      clients.emplace_back([&, c] {
        std::mt19937_64 random(1000 + c);
        // Spread over the interval, so that the clients do not all ask at once.
        auto due = start + every * c / kClients;
        for (int i = 0; i < kFetchesPerClient; ++i, due += every) {
          if (every.count() > 0) std::this_thread::sleep_until(due);
          int64_t asker = ids[random() % ids.size()];
          server::Board board = i % 4 == 3 ? server::Board::Hidden : server::Board::Main;
          auto t0 = every.count() > 0 ? due : Clock::now();
          auto rows = store.table(board, kSeason, 10, asker);
          each[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
          benchmark::DoNotOptimize(rows);
        }
      });
    for (std::thread& t : clients) t.join();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& e : each) latencies.insert(latencies.end(), e.begin(), e.end());
  }
  std::sort(latencies.begin(), latencies.end());
  state.counters["p50_ms"] = latencies[latencies.size() / 2];
  state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
  state.counters["max_ms"] = latencies.back();
  state.counters["fetches_per_s"] = double(latencies.size()) / seconds;
  state.counters["rss_filled_MiB"] = filledMiB;
  state.counters["rss_after_MiB"] = residentMiB();
}

void BM_MillionPlayersSqlite(benchmark::State& state) {
  std::string path = keptFile();
  std::vector<int64_t> ids = readIds(path + ".ids");
  if (ids.size() != size_t(kMainPlayers) || !std::filesystem::exists(path)) {
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    auto store = server::openStore("sqlite:" + path);
    auto t0 = Clock::now();
    ids = fill(*store);
    state.counters["fill_s"] = std::chrono::duration<double>(Clock::now() - t0).count();
    writeIds(path + ".ids", ids);
  }
  server::StoreOptions options;
  if (const char* r = std::getenv("TRONKEL_BENCH_READERS")) options.readers = std::atoi(r);
  auto store = server::openStore("sqlite:" + path, options);
  load(state, *store, ids);
}
BENCHMARK(BM_MillionPlayersSqlite)
    ->Args({1, 0})
    ->Args({16, 0})
    ->Args({200, 40})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_MillionPlayersPostgres(benchmark::State& state) {
  test::PgCluster cluster;
  if (!cluster.unavailable().empty()) {
    state.SkipWithError(("PostgreSQL cannot run here: " + cluster.unavailable()).c_str());
    return;
  }
  server::StoreOptions options;
  options.pool = 64;
  auto store = server::openStore(cluster.newDatabase(), options);
  auto t0 = Clock::now();
  std::vector<int64_t> ids = fill(*store);
  state.counters["fill_s"] = std::chrono::duration<double>(Clock::now() - t0).count();
  load(state, *store, ids);
}
BENCHMARK(BM_MillionPlayersPostgres)
    ->Args({16, 0})
    ->Args({200, 40})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // --fill DB IDS [PLAYERS]: fills the current season of DB (sqlite:PATH or postgresql://...)
  // and writes the players' ids to IDS, for a load through HTTP.
  if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--fill") {
    int64_t players = argc == 5 ? std::atoll(argv[4]) : kMainPlayers;
    int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    // Weeks counted from a Monday, as the server's default seasons.
    int64_t monday = 4 * 86400, week = 7 * 86400;
    int64_t season = monday + (now - monday) / week * week;
    auto store = server::openStore(argv[2]);
    writeIds(argv[3], fill(*store, players, season));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
