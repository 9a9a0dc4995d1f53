// SPDX-License-Identifier: MIT
// One runtime frame with 500 moving entities, half of them listening for contacts with the
// other half; and the same with a fifth of them deactivated.
#include <benchmark/benchmark.h>

#include "platform/game.h"

namespace {

class roca : public tk::Entity {
  TK_KIND(roca, tk::Entity)
 public:
  void onCreate() override {
    sprite = game().assets().sprite("spr_bloque");
    setSpeedDirection(game().random().real(1, 4), game().random().real(0, 360));
  }
  // Wraps around so that the crowd keeps its density frame after frame.
  void onStep() override {
    if (x < 0) x += 1920;
    if (x > 1920) x -= 1920;
    if (y < 0) y += 1080;
    if (y > 1080) y -= 1080;
  }
};

class nave : public roca {
  TK_KIND(nave, roca)
 public:
  void onCreate() override {
    roca::onCreate();
    touches = true;
  }
  bool listensTo(const tk::Entity& o) const override { return o.is<roca>() && !o.is<nave>(); }
  void onContact(tk::Entity&) override { ++hits; }
  int hits = 0;
};

struct World {
  tk::Assets assets;
  std::unique_ptr<tk::Game> game;
  explicit World(double deactivatedShare) {
    tk::SpriteDef d;
    d.name = "spr_bloque";
    d.w = d.h = 40;
    d.ox = d.oy = 20;
    assets.addSprite(d);
    game = std::make_unique<tk::Game>(assets, tk::Settings::defaults(), tk::Backends{}, 5);
    game->addRoom({"rm_banco", [deactivatedShare](tk::Game& g) {
                     for (int i = 0; i < 500; ++i) {
                       double x = g.random().real(0, 1920), y = g.random().real(0, 1080);
                       tk::Entity& e = i % 2 ? static_cast<tk::Entity&>(g.create<nave>(x, y, 0))
                                             : g.create<roca>(x, y, 0);
                       if (g.random().real01() < deactivatedShare) g.deactivate(e);
                     }
                   }});
    game->start("rm_banco");
  }
};

void BM_Frame500(benchmark::State& state) {
  World w(state.range(0) / 100.0);
  for (auto _ : state) w.game->frame();
}
BENCHMARK(BM_Frame500)
    ->Arg(0)
    ->Arg(20)
    ->ArgName("deactivated_percent")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
