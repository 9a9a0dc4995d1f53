// A busy frame of a main-mode run: the boss, three big enemies, twenty small ones, sixty shots
// and the particles of two explosions. Once for the logic alone, once drawn by the software
// renderer at 1920x1080 (the renderer of --shot).
#include <benchmark/benchmark.h>

#include "app/session.h"
#include "mainmode/control_juego.h"
#include "mainmode/efectos.h"
#include "mainmode/enemigos.h"
#include "mainmode/personaje.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/shot.h"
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
    session->start("rm_juego");
    tk::Game& g = session->game();
    g.input().fingerDown(200, 540);
    g.frame();
    // The busy state is built by hand: no spawn timer runs.
    auto* c = g.first<control_juego>();
    for (int a : {control_juego::kOleada, control_juego::kRecogible, control_juego::kGrande,
                  control_juego::kJefe})
      c->alarm[a] = -1;
  }

  // Clears the field and builds the busy state again (the explosions a few frames old, so
  // that their particles are at full count).
  void build() {
    tk::Game& g = session->game();
    g.destroyAll<enemigo_juego>();
    g.destroyAll<disparo>();
    g.destroyAll<sangre>();
    g.destroyAll<punto>();
    crear_explosion(g, 700, 300);
    crear_explosion(g, 900, 800);
    for (int i = 0; i < 5; ++i) g.frame();
    g.create<enemigoGrande2>(1600, 540, -1);
    for (int i = 0; i < 3; ++i) g.create<enemigoGrande>(1100 + 150 * i, 200 + 300 * i, -1);
    for (int i = 0; i < 20; ++i) g.create<enemigo2>(900 + 45 * i, 120 + 40 * i, -1);
    for (int i = 0; i < 60; ++i) g.create<bala1>(300 + 25 * i, 100 + 14 * i, -1);
  }
};

void BM_BusyFrameLogic(benchmark::State& state) {
  Run run;
  tk::Game& g = run.session->game();
  g.backends().canvas = nullptr;  // nothing is drawn
  for (auto _ : state) {
    state.PauseTiming();
    run.build();
    state.ResumeTiming();
    g.frame();
  }
}
BENCHMARK(BM_BusyFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_BusyFrameDrawn(benchmark::State& state) {
  Run run;
  tk::Game& g = run.session->game();
  if (!run.session->fonts()) {
    state.SkipWithError("no fonts");
    return;
  }
  tk::sdl::ShotRenderer renderer(gameAssets(), *run.session->fonts());
  if (!renderer.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  g.backends().canvas = &renderer.canvas();
  // The pictures are painted and turned once, as a window would on its first frames.
  for (int i = 0; i < 30; ++i) {
    run.build();
    g.frame();
  }
  for (auto _ : state) {
    state.PauseTiming();
    run.build();
    state.ResumeTiming();
    g.frame();
  }
  g.backends().canvas = &run.session->canvas();
}
BENCHMARK(BM_BusyFrameDrawn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
