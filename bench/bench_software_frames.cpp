// SPDX-License-Identifier: MIT
// Frames of every mode drawn without a graphics card, at 1920x1080, against SDL's software
// renderer doing the same blits: a busy main-mode frame, a crowded Zorvo frame, a crowded
// hidden-mode frame, the menu and the after-game screen with its table. Each frame is recorded
// once from the game and then drawn over and over, by turns by the canvas's own blending and by
// SDL's (every sprite through SDL_RenderCopy, from the same pictures, turned ones included), in
// the same loop so that both meet the same machine. The time reported is ours; `sdl_ms` is
// SDL's and `ratio` ours over SDL's. The sprites alone (argument 1) leave out text, rectangles
// and bars, which SDL draws either way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "app/session.h"
#include "hiddenmode/control_juego_oculto.h"
#include "hiddenmode/personaje_oculto.h"
#include "mainmode/control_juego.h"
#include "mainmode/efectos.h"
#include "mainmode/enemigos.h"
#include "mainmode/personaje.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/shot.h"
#include "tests/support/temp_dir.h"
#include "zorvomode/juego_zorvo.h"

namespace {

using namespace tronkel;
using Sprites = tk::sdl::ShotRenderer::Sprites;

// One frame as the game drew it.
struct Recorded {
  std::vector<tk::DrawOp> ops;
  double viewX = 0, viewY = 0;
};

struct Screen {
  tronkel::test::TempDir dir;
  std::unique_ptr<Session> session;

  explicit Screen(const std::string& room) {
    SessionOptions o;
    o.dataDir = dir.str();
    o.sync = false;
    session = std::make_unique<Session>(o);
    session->globals().iduser = 57;
    session->start(room);
  }
  tk::Game& game() { return session->game(); }

  Recorded record() {
    game().frame();
    return {session->canvas().ops(), session->canvas().viewX(), session->canvas().viewY()};
  }
};

void replay(tk::Canvas& c, const Recorded& r, bool spritesOnly) {
  c.beginFrame(r.viewX, r.viewY);
  for (const tk::DrawOp& op : r.ops) {
    if (spritesOnly && op.kind != tk::DrawOp::Sprite) continue;
    if (op.clip)
      c.setClip(*op.clip);
    else if (c.clip())
      c.clearClip();
    if (op.kind != tk::DrawOp::Sprite) {
      tk::TextSettings& t = c.text();
      t.color = op.color;
      t.alpha = op.alpha;
      t.font = op.font;
      t.halign = op.halign;
      t.valign = op.valign;
    }
    switch (op.kind) {
      case tk::DrawOp::Sprite:
        c.drawSprite(op.sprite, op.frame, op.x, op.y, op.xscale, op.yscale, op.angle, op.color,
                     op.alpha);
        break;
      case tk::DrawOp::Text:
        c.drawText(op.x, op.y, op.text);
        break;
      case tk::DrawOp::TextOutlined:
        c.drawTextOutlined(op.x, op.y, op.text, op.back, op.amount);
        break;
      case tk::DrawOp::Rect:
        c.drawRect(op.x, op.y, op.x2, op.y2, op.outline);
        break;
      case tk::DrawOp::Circle:
        c.drawCircle(op.x, op.y, op.x2, op.outline);
        break;
      case tk::DrawOp::HealthBar:
        c.drawHealthBar(op.x, op.y, op.x2, op.y2, op.amount, op.back, op.minColor, op.maxColor,
                        op.frame, op.xscale != 0, op.outline);
        break;
    }
  }
  if (c.clip()) c.clearClip();
  c.endFrame();
}

// Draws the recorded frame by turns with our blending and SDL's; argument 0 is whole frames,
// 1 the sprites alone.
void compare(benchmark::State& state, Screen& s, const Recorded& r) {
  if (!s.session->fonts()) {
    state.SkipWithError("no fonts");
    return;
  }
  bool spritesOnly = state.range(0) == 1;
  tk::sdl::ShotRenderer ours(gameAssets(), *s.session->fonts(), Sprites::Ours);
  tk::sdl::ShotRenderer sdl(gameAssets(), *s.session->fonts(), Sprites::Sdl);
  if (!ours.ok() || !sdl.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  using clock = std::chrono::steady_clock;
  auto timed = [&](tk::sdl::ShotRenderer& renderer) {
    auto t0 = clock::now();
    replay(renderer.canvas(), r, spritesOnly);
    renderer.flush();
    return std::chrono::duration<double>(clock::now() - t0).count();
  };
  // Every picture painted, turned and made a texture once, every text line rendered.
  for (int i = 0; i < 3; ++i) timed(ours), timed(sdl);
  double oursTotal = 0, sdlTotal = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    double a = 0, b = 0;
    if (oursFirst) {
      a = timed(ours);
      b = timed(sdl);
    } else {
      b = timed(sdl);
      a = timed(ours);
    }
    oursFirst = !oursFirst;
    oursTotal += a;
    sdlTotal += b;
    state.SetIterationTime(a);
  }
  double n = double(state.iterations());
  state.counters["sdl_ms"] = n > 0 ? sdlTotal / n * 1000 : 0;
  state.counters["ratio"] = sdlTotal > 0 ? oursTotal / sdlTotal : 0;
  size_t sprites = 0;
  for (const tk::DrawOp& op : r.ops) sprites += op.kind == tk::DrawOp::Sprite;
  state.counters["sprites"] = double(sprites);
}

// The busy frame of play: the boss, three big enemies, twenty small ones, sixty shots and two
// death explosions at their fullest.
void BM_MainModeBusyFrame(benchmark::State& state) {
  Screen s("rm_juego");
  tk::Game& g = s.game();
  g.input().fingerDown(200, 540);
  g.frame();
  auto* c = g.first<control_juego>();
  for (int a : {control_juego::kOleada, control_juego::kRecogible, control_juego::kGrande,
                control_juego::kJefe})
    c->alarm[a] = -1;
  g.create<enemigoGrande2>(1600, 540, -1);
  for (int i = 0; i < 3; ++i) g.create<enemigoGrande>(1100 + 150 * i, 200 + 300 * i, -1);
  for (int i = 0; i < 20; ++i) g.create<enemigo2>(900 + 45 * i, 120 + 40 * i, -1);
  for (int i = 0; i < 60; ++i) g.create<bala1>(300 + 25 * i, 100 + 14 * i, -1);
  crear_explosion(g, 700, 300);
  crear_explosion(g, 900, 800);
  for (int i = 0; i < 13; ++i) g.frame();  // the explosions' particles at their fullest
  compare(state, s, s.record());
}

// A crowded Zorvo frame: forty hearts and sixty pacmans falling over the meadow.
void BM_ZorvoCrowdedFrame(benchmark::State& state) {
  Screen s("rm_juegoZorvo");
  tk::Game& g = s.game();
  g.input().fingerDown(960, 840);
  g.frame();
  g.first<control_juego_zorvo>()->alarm[control_juego_zorvo::kOleada] = -1;
  for (int i = 0; i < 40; ++i) g.create<corazon_zorvo>(60 + 45 * i, 40 + 17 * i, -1);
  for (int i = 0; i < 60; ++i) g.create<enemigo1_zorvo>(40 + 31 * i, 60 + 11 * i, -1);
  compare(state, s, s.record());
}

// A crowded hidden-mode frame: a hundred and fifty enemies closing in and thirty bullets.
void BM_HiddenModeCrowdedFrame(benchmark::State& state) {
  Screen s("rm_JuegoOculto");
  tk::Game& g = s.game();
  g.input().fingerDown(1500, 300);
  g.frame();
  g.first<control_juego_oculto>()->alarm[control_juego_oculto::kOleada] = -1;
  for (int i = 0; i < 150; ++i) {
    enemigo& e = g.create<enemigo>(0, 0, -1);
    e.x = i % 2 ? 40.0 + i : 1880.0 - i;
    e.y = 7.0 * i;
  }
  for (int i = 0; i < 30; ++i) g.create<bala_oculto_1>(960, 540, -1);
  compare(state, s, s.record());
}

void BM_MenuFrame(benchmark::State& state) {
  Screen s("rm_menu");
  for (int i = 0; i < 10; ++i) s.game().frame();
  compare(state, s, s.record());
}

// The after-game screen once its ten-row table has arrived.
void BM_AfterGameFrame(benchmark::State& state) {
  Screen s("rm_replay");
  for (auto& r : s.session->http().requests())
    if (r.url.find("RecibirDatos.php") != std::string::npos)
      s.session->http().answer(
          r.handle, 0,
          "1-31-TGluY2U=-2400|2-57-Q8OzbmRvciBBbmRpbm8=-2210|3-12-w5FhbmTDug==-2020|"
          "4-8-T3Nv-1830|5-77-VmljdcOxYQ==-1640|6-5-UHVtYQ==-1450|7-40-QWxwYWNh-1260|"
          "8-19-Q29saWJyw60=-1070|9-66-SmFndWFy-880|10-3-VHVjw6Fu-690|");
  for (int i = 0; i < 10; ++i) s.game().frame();
  compare(state, s, s.record());
}

double smallest(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}
double largest(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void withStatistics(benchmark::internal::Benchmark* b) {
  b->ArgName("sprites_only")
      ->Arg(0)
      ->Arg(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->ComputeStatistics("min", smallest)
      ->ComputeStatistics("max", largest);
}

BENCHMARK(BM_MainModeBusyFrame)->Apply(withStatistics);
BENCHMARK(BM_ZorvoCrowdedFrame)->Apply(withStatistics);
BENCHMARK(BM_HiddenModeCrowdedFrame)->Apply(withStatistics);
BENCHMARK(BM_MenuFrame)->Apply(withStatistics);
BENCHMARK(BM_AfterGameFrame)->Apply(withStatistics);

}  // namespace

BENCHMARK_MAIN();
