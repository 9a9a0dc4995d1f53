// SPDX-License-Identifier: MIT
// The character page while a finger drags it: forty tiles with their tags, markers and overlays
// under a moving view, on the recording canvas and drawn by the software renderer.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/session.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/shot.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace tronkel;

struct Page {
  tronkel::test::TempDir dir;
  std::unique_ptr<Session> session;
  int step = 0;

  Page() {
    SessionOptions o;
    o.dataDir = dir.str();
    o.sync = false;
    session = std::make_unique<Session>(o);
    session->start("rm_tienda_pesonajes");
    game().input().fingerDown(960, 900);
    game().frame();
  }
  tk::Game& game() { return session->game(); }
  // The finger sweeps up and down the display, so the view keeps moving.
  void frame() {
    double y = 100 + std::abs(step++ % 120 - 60) * 13;
    game().input().fingerMove(960, y);
    game().frame();
  }
};

void BM_CharacterPageDrag(benchmark::State& state) {
  Page p;
  for (auto _ : state) p.frame();
}
BENCHMARK(BM_CharacterPageDrag)->Unit(benchmark::kMicrosecond);

void BM_CharacterPageDragDrawn(benchmark::State& state) {
  Page p;
  if (!p.session->fonts()) {
    state.SkipWithError("no fonts");
    return;
  }
  tk::sdl::ShotRenderer renderer(gameAssets(), *p.session->fonts());
  if (!renderer.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  tk::Game& g = p.game();
  g.backends().canvas = &renderer.canvas();
  for (int i = 0; i < 10; ++i) p.frame();  // pictures painted and texts rendered once
  for (auto _ : state) p.frame();
  g.backends().canvas = &p.session->canvas();
}
BENCHMARK(BM_CharacterPageDragDrawn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
