// SPDX-License-Identifier: MIT
// Frames of a main-mode run as a player meets them. The busy frame: the boss, three big enemies,
// twenty small ones, sixty shots and two death explosions at their fullest; once for the logic
// alone, once drawn by the software renderer at 1920x1080 (the renderer of --shot and of a
// window without a graphics card). Beside the logic, its yardstick: a tight loop over plain
// arrays doing the same frame's bare work on the same entities, particles and pairs. The explosion
// frames: the play screen with one or two death explosions at their fullest, and the worst frame of
// a process's first explosion, when its pictures are met for the first time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "app/session.h"
#include "mainmode/control_juego.h"
#include "mainmode/efectos.h"
#include "mainmode/enemigos.h"
#include "mainmode/personaje.h"
#include "platform/random.h"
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
// The frame is timed by the clock around it alone: pausing the benchmark's own timers costs
// microseconds, as much as a frame's logic.
template <class SetUp>
void timeFrames(benchmark::State& state, Run& run, SetUp setUp) {
  using clock = std::chrono::steady_clock;
  size_t particles = 0;
  for (auto _ : state) {
    setUp();
    auto t0 = clock::now();
    run.game().frame();
    state.SetIterationTime(std::chrono::duration<double>(clock::now() - t0).count());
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
BENCHMARK(BM_BusyFrameLogic)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The busy frame's bare work written as a tight loop over plain arrays, with none of the
// runtime's generality: every entity moves (speed, direction, friction) and gets its box; each
// explosion piece draws the same random numbers and emits its two particles; every particle
// ages and shrinks, the dead dropped in order; the boxes are swept along x, the pairs whose
// sides hear each other (by a table of kinds) are sorted into creation order and each side's
// handler is a counter. The arrays are taken from the same game state as the logic's frame.
struct TightFrame {
  struct Thing {
    double x, y, dx, dy, speed, friction;
    double l, t, r, b;  // the shape's box around the origin, scaled
    int kind;
    bool touches, piece;
  };
  struct Item {
    double left;
    uint32_t index;
  };
  std::vector<Thing> things;
  std::vector<double> px, py, psize, pangle, pincr;
  std::vector<int> plife, page;
  std::vector<uint8_t> hears;  // kinds x kinds
  int kinds = 0;
  double lifeSpan[2][2] = {{15, 20}, {15, 15}};
  double incrOf[2] = {-0.01, -0.1};
  std::vector<double> boxL, boxT, boxR, boxB;
  std::vector<Item> items;
  std::vector<uint64_t> pairs;
  uint64_t handled = 0;

  void take(tk::Game& g, tk::ParticleSystem* ps) {
    things.clear();
    std::vector<const tk::Entity*> kindOf;
    for (const auto& e : g.entities()) {
      if (!e->alive() || !e->active()) continue;
      int kind = 0;
      while (kind < int(kindOf.size()) && &kindOf[kind]->kind() != &e->kind()) ++kind;
      if (kind == int(kindOf.size())) kindOf.push_back(e.get());
      tk::Box local{0, 0, 0, 0};
      if (e->hasShape()) {
        tk::Box b = e->box();
        local = {b.left - e->x, b.top - e->y, b.right - e->x, b.bottom - e->y};
      }
      double rad = e->direction * M_PI / 180;
      things.push_back({e->x, e->y, std::cos(rad), -std::sin(rad), e->speed, e->friction,
                        local.left, local.top, local.right, local.bottom, kind, e->touches,
                        e->is<pieza_explosion>()});
    }
    kinds = int(kindOf.size());
    hears.assign(size_t(kinds) * kinds, 0);
    for (int a = 0; a < kinds; ++a)
      for (int b = 0; b < kinds; ++b)
        hears[size_t(a) * kinds + b] =
            kindOf[a]->touches && kindOf[a]->kind().hears(kindOf[b]->kind());
    px.clear(), py.clear(), psize.clear(), pangle.clear(), pincr.clear();
    plife.clear(), page.clear();
    if (ps)
      for (const auto& p : ps->living()) {
        px.push_back(p.x), py.push_back(p.y), psize.push_back(p.size);
        pangle.push_back(p.angle), pincr.push_back(-0.01);
        plife.push_back(p.life), page.push_back(p.age);
      }
  }

  void emit(tk::Random& r, int type, double x, double y) {
    double size = r.real(0.5, 1);
    double angle = r.real(0, 360);
    int life = int(r.range(int64_t(lifeSpan[type][0]), int64_t(lifeSpan[type][1])));
    px.push_back(x), py.push_back(y), psize.push_back(size), pangle.push_back(angle);
    pincr.push_back(incrOf[type]), plife.push_back(life), page.push_back(0);
  }

  void run(tk::Random& r, bool emitting) {
    const size_t n = things.size();
    for (Thing& e : things) {
      if (!e.piece || !emitting) continue;
      emit(r, 0, e.x + r.real(-75, 75), e.y + r.real(-75, 75));
      emit(r, 1, e.x + r.real(-75, 75), e.y + r.real(-75, 75));
    }
    boxL.resize(n), boxT.resize(n), boxR.resize(n), boxB.resize(n);
    for (size_t i = 0; i < n; ++i) {
      Thing& e = things[i];
      e.x += e.speed * e.dx;
      e.y += e.speed * e.dy;
      if (e.friction != 0) e.speed = std::max(0.0, e.speed - e.friction);
      boxL[i] = e.x + e.l, boxT[i] = e.y + e.t, boxR[i] = e.x + e.r, boxB[i] = e.y + e.b;
    }
    size_t kept = 0;
    for (size_t i = 0, m = psize.size(); i < m; ++i) {
      if (++page[i] >= plife[i]) continue;
      double size = std::max(0.0, psize[i] + pincr[i]);
      px[kept] = px[i], py[kept] = py[i], psize[kept] = size, pangle[kept] = pangle[i];
      pincr[kept] = pincr[i], plife[kept] = plife[i], page[kept] = page[i];
      ++kept;
    }
    for (auto* v : {&px, &py, &psize, &pangle, &pincr}) v->resize(kept);
    plife.resize(kept), page.resize(kept);
    items.clear();
    for (size_t i = 0; i < n; ++i) items.push_back({boxL[i], uint32_t(i)});
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      return a.left != b.left ? a.left < b.left : a.index < b.index;
    });
    pairs.clear();
    for (size_t i = 0; i < n; ++i) {
      uint32_t a = items[i].index;
      for (size_t j = i + 1; j < n && items[j].left <= boxR[a]; ++j) {
        uint32_t b = items[j].index;
        const Thing &ta = things[a], &tb = things[b];
        if (!hears[size_t(ta.kind) * kinds + tb.kind] && !hears[size_t(tb.kind) * kinds + ta.kind])
          continue;
        if (boxT[a] > boxB[b] || boxT[b] > boxB[a]) continue;
        pairs.push_back(uint64_t(std::min(a, b)) << 32 | std::max(a, b));
      }
    }
    std::sort(pairs.begin(), pairs.end());
    for (uint64_t key : pairs) {
      const Thing &a = things[key >> 32], &b = things[key & 0xffff'ffffU];
      handled += hears[size_t(a.kind) * kinds + b.kind];
      handled += hears[size_t(b.kind) * kinds + a.kind];
    }
  }
};

void BM_BusyFrameTightLoop(benchmark::State& state) {
  Run run;
  tk::Game& g = run.game();
  g.backends().canvas = nullptr;
  TightFrame tight;
  tk::Random random(7);
  size_t pairs = 0, things = 0;
  using clock = std::chrono::steady_clock;
  for (auto _ : state) {
    run.busy();
    auto* c = g.first<control_explosion_particulas>();
    tight.take(g, c ? g.particleSystem(c->sistema) : nullptr);
    auto t0 = clock::now();
    tight.run(random, state.range(0) != 0);
    state.SetIterationTime(std::chrono::duration<double>(clock::now() - t0).count());
    pairs = tight.pairs.size();
    things = tight.things.size();
  }
  benchmark::DoNotOptimize(tight.handled);
  state.counters["particles"] = double(tight.psize.size());
  state.counters["pairs"] = double(pairs);
  state.counters["entities"] = double(things);
}
// With the explosion's emission (its random draws included) and without it.
BENCHMARK(BM_BusyFrameTightLoop)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("emitting")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_BusyFrameDrawn)->UseManualTime()->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_ExplosionFrameDrawn)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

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
