// SPDX-License-Identifier: MIT
// The hidden mode's costs: a new enemy that has to be moved away from the character (and, when
// no place is far enough, tries its whole bound), and a crowded frame of a run: a hundred and
// fifty enemies closing in and thirty bullets, for the logic alone.
#include <benchmark/benchmark.h>

#include "app/session.h"
#include "hiddenmode/control_juego_oculto.h"
#include "hiddenmode/personaje_oculto.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace tronkel;

struct Run {
  tronkel::test::TempDir dir;
  std::unique_ptr<Session> session;

  Run() {
    SessionOptions o;
    o.dataDir = dir.str();
    o.sync = false;
    session = std::make_unique<Session>(o);
    session->start("rm_JuegoOculto");
    tk::Game& g = session->game();
    g.backends().canvas = nullptr;  // nothing is drawn
    g.input().fingerDown(1500, 300);
    g.frame();
    g.first<control_juego_oculto>()->alarm[control_juego_oculto::kOleada] = -1;
  }
  tk::Game& game() { return session->game(); }
};

// Made on the character: it is always moved away.
void BM_NewEnemyMovedAway(benchmark::State& state) {
  Run run;
  tk::Game& g = run.game();
  for (auto _ : state) {
    enemigo& e = g.create<enemigo>(960, 540, -1);
    benchmark::DoNotOptimize(e.x);
    e.destroy();
  }
}
BENCHMARK(BM_NewEnemyMovedAway)->Unit(benchmark::kMicrosecond);

// The character's box fills the middle of the field: every new enemy tries its whole bound.
void BM_NewEnemyWithNoPlaceFarEnough(benchmark::State& state) {
  Run run;
  tk::Game& g = run.game();
  personaje_oculto* p = g.first<personaje_oculto>();
  p->xscale = p->yscale = 8;
  for (auto _ : state) {
    enemigo& e = g.create<enemigo>(960, 540, -1);
    benchmark::DoNotOptimize(e.x);
    e.destroy();
  }
}
BENCHMARK(BM_NewEnemyWithNoPlaceFarEnough)->Unit(benchmark::kMicrosecond);

void BM_CrowdedFrameLogic(benchmark::State& state) {
  Run run;
  tk::Game& g = run.game();
  for (auto _ : state) {
    state.PauseTiming();
    g.destroyAll<enemigo>();
    g.destroyAll<BalaOculto>();
    g.frame();
    for (int i = 0; i < 150; ++i) {
      enemigo& e = g.create<enemigo>(0, 0, -1);
      e.x = i % 2 ? 40.0 + i : 1880.0 - i;
      e.y = 7.0 * i;
    }
    for (int i = 0; i < 30; ++i) g.create<bala_oculto_1>(960, 540, -1);
    state.ResumeTiming();
    g.frame();
  }
}
BENCHMARK(BM_CrowdedFrameLogic)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
