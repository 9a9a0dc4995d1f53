// SPDX-License-Identifier: MIT
// Frames of a main-mode run as a player meets them. The busy frame: the boss, three big enemies,
// twenty small ones, sixty shots and two death explosions at their fullest; once for the logic
// alone, once drawn by the software renderer at 1920x1080 (the renderer of --shot and of a
// window without a graphics card). The explosion frames: the play screen with one or two death
// explosions at their fullest, and the worst frame of a process's first explosion, when its
// pictures are met for the first time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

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

// An explosion's particles peak this many frames after the death (470 to 490 of them).
constexpr int kPeakFrame = 14;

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
    // The field is built by hand: no spawn timer runs.
    auto* c = g.first<control_juego>();
    for (int a : {control_juego::kOleada, control_juego::kRecogible, control_juego::kGrande,
                  control_juego::kJefe})
      c->alarm[a] = -1;
  }

  tk::Game& game() { return session->game(); }

  size_t particles() {
    auto* c = game().first<control_explosion_particulas>();
    tk::ParticleSystem* ps = c ? game().particleSystem(c->sistema) : nullptr;
    return ps ? ps->count() : 0;
  }

  // Clears the field, particles included, so that every build starts from the same nothing.
  void clear() {
    tk::Game& g = game();
    g.destroyAll<enemigo_juego>();
    g.destroyAll<disparo>();
    g.destroyAll<sangre>();
    g.destroyAll<punto>();
    g.destroyAll<pieza_explosion>();
    if (auto* c = g.first<control_explosion_particulas>())
      if (tk::ParticleSystem* ps = g.particleSystem(c->sistema)) ps->clear();
  }

  // `explosions` deaths, run up to the frame before their particles peak.
  void explode(int explosions) {
    static const double kAt[][2] = {{700, 300}, {900, 800}};
    for (int i = 0; i < explosions; ++i) crear_explosion(game(), kAt[i][0], kAt[i][1]);
    for (int i = 0; i < kPeakFrame - 1; ++i) game().frame();
  }

  void busy() {
    clear();
    explode(2);
    tk::Game& g = game();
    g.create<enemigoGrande2>(1600, 540, -1);
    for (int i = 0; i < 3; ++i) g.create<enemigoGrande>(1100 + 150 * i, 200 + 300 * i, -1);
    for (int i = 0; i < 20; ++i) g.create<enemigo2>(900 + 45 * i, 120 + 40 * i, -1);
    for (int i = 0; i < 60; ++i) g.create<bala1>(300 + 25 * i, 100 + 14 * i, -1);
  }
};

// The software renderer of shots, or a skip when there are no fonts.
std::unique_ptr<tk::sdl::ShotRenderer> shotRenderer(Run& run, benchmark::State& state) {
  if (!run.session->fonts()) {
    state.SkipWithError("no fonts");
    return nullptr;
  }
  auto r = std::make_unique<tk::sdl::ShotRenderer>(gameAssets(), *run.session->fonts());
  if (!r->ok()) {
    state.SkipWithError("no software renderer");
    return nullptr;
  }
  return r;
}

// Every picture of play painted and turned once, as a window has after its first explosions.
void warmUp(Run& run) {
  for (int i = 0; i < 3; ++i) {
    run.busy();
    for (int f = 0; f < 20; ++f) run.game().frame();
  }
}

// Times one frame a round, after `setUp` (not timed); counts the particles of the last frame.
template <class SetUp>
void timeFrames(benchmark::State& state, Run& run, SetUp setUp) {
  size_t particles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    setUp();
    state.ResumeTiming();
    run.game().frame();
    particles = run.particles();
  }
  state.counters["particles"] = double(particles);
}

void BM_BusyFrameLogic(benchmark::State& state) {
  Run run;
  tk::Game& g = run.game();
  g.backends().canvas = nullptr;  // nothing is drawn
  timeFrames(state, run, [&] { run.busy(); });
}
BENCHMARK(BM_BusyFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_BusyFrameDrawn(benchmark::State& state) {
  Run run;
  auto renderer = shotRenderer(run, state);
  if (!renderer) return;
  tk::Game& g = run.game();
  g.backends().canvas = &renderer->canvas();
  warmUp(run);
  timeFrames(state, run, [&] { run.busy(); });
  g.backends().canvas = &run.session->canvas();
}
BENCHMARK(BM_BusyFrameDrawn)->Unit(benchmark::kMillisecond);

// The play screen with one or two explosions at their fullest.
void BM_ExplosionFrameDrawn(benchmark::State& state) {
  Run run;
  auto renderer = shotRenderer(run, state);
  if (!renderer) return;
  tk::Game& g = run.game();
  g.backends().canvas = &renderer->canvas();
  warmUp(run);
  timeFrames(state, run, [&] {
    run.clear();
    run.explode(int(state.range(0)));
  });
  g.backends().canvas = &run.session->canvas();
}
BENCHMARK(BM_ExplosionFrameDrawn)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The worst frame of the first explosion a fresh canvas draws: the play screen is drawn for
// half a second at 60 frames a second (no death comes sooner in a run), then the explosion's
// frames are timed one by one until it is over.
void BM_FirstExplosionWorstFrame(benchmark::State& state) {
  Run run;
  if (!run.session->fonts()) {
    state.SkipWithError("no fonts");
    return;
  }
  tk::Game& g = run.game();
  using clock = std::chrono::steady_clock;
  // The pictures themselves are painted once a process (a window paints them ahead); what is
  // left to a fresh canvas is making its textures and turned copies.
  {
    auto renderer = shotRenderer(run, state);
    if (!renderer) return;
    g.backends().canvas = &renderer->canvas();
    warmUp(run);
    g.backends().canvas = &run.session->canvas();
  }
  for (auto _ : state) {
    auto renderer = shotRenderer(run, state);
    if (!renderer) return;
    g.backends().canvas = &renderer->canvas();
    run.clear();
    auto start = clock::now();
    for (int f = 0; f < 30; ++f) {
      g.frame();
      std::this_thread::sleep_until(start + std::chrono::microseconds(16667 * (f + 1)));
    }
    crear_explosion(g, 700, 300);
    double worst = 0;
    for (int f = 0; f < 40; ++f) {
      auto t0 = clock::now();
      g.frame();
      worst = std::max(worst, std::chrono::duration<double>(clock::now() - t0).count());
    }
    state.SetIterationTime(worst);
    g.backends().canvas = &run.session->canvas();
  }
}
BENCHMARK(BM_FirstExplosionWorstFrame)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
