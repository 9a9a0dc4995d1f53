// SPDX-License-Identifier: MIT
// The screens after a run: the after-game screen with a full season table (laid out anew every
// frame), on the recording canvas and drawn by the software renderer; and the reward room with
// every box open and their 160 coins on the way to the balance.
#include <benchmark/benchmark.h>

#include "aftergame/recompensa_cajas.h"
#include "app/session.h"
#include "leaderboard/highscore.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/shot.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace tronkel;

// Ten rows, as the server sends them: rank, id, Base64 name, score.
constexpr const char* kTabla =
    "1-31-TGluY2U=-2400|2-57-Q8OzbmRvciBBbmRpbm8=-2210|3-12-w5FhbmTDug==-2020|4-8-T3Nv-1830|"
    "5-77-VmljdcOxYQ==-1640|6-5-UHVtYQ==-1450|7-40-QWxwYWNh-1260|8-19-Q29saWJyw60=-1070|"
    "9-66-SmFndWFy-880|10-3-VHVjw6Fu-690|";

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
};

// The after-game screen once its table has arrived.
std::unique_ptr<Screen> replayWithTable() {
  auto s = std::make_unique<Screen>("rm_replay");
  for (auto& r : s->session->http().requests())
    if (r.url.find("RecibirDatos.php") != std::string::npos)
      s->session->http().answer(r.handle, 0, kTabla);
  s->game().frame();
  return s;
}

void BM_ReplayTableFrame(benchmark::State& state) {
  auto s = replayWithTable();
  if (s->game().first<highscore>()->estado() != PanelPuntajes::Estado::Listo) {
    state.SkipWithError("the table did not arrive");
    return;
  }
  for (auto _ : state) s->game().frame();
}
BENCHMARK(BM_ReplayTableFrame)->Unit(benchmark::kMicrosecond);

void BM_ReplayTableFrameDrawn(benchmark::State& state) {
  auto s = replayWithTable();
  if (!s->session->fonts()) {
    state.SkipWithError("no fonts");
    return;
  }
  tk::sdl::ShotRenderer renderer(gameAssets(), *s->session->fonts());
  if (!renderer.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  tk::Game& g = s->game();
  g.backends().canvas = &renderer.canvas();
  for (int i = 0; i < 10; ++i) g.frame();  // pictures painted and texts rendered once
  for (auto _ : state) g.frame();
  g.backends().canvas = &s->session->canvas();
}
BENCHMARK(BM_ReplayTableFrameDrawn)->Unit(benchmark::kMillisecond);

void BM_RewardRoomCoins(benchmark::State& state) {
  Screen s("rm_recompensa");
  tk::Game& g = s.game();
  g.backends().canvas = nullptr;           // the logic alone
  for (int i = 0; i < 10; ++i) g.frame();  // the deal is done
  std::vector<CajaRecompensa*> cajas;
  g.each<CajaRecompensa>([&](CajaRecompensa& c) { cajas.push_back(&c); });
  for (auto _ : state) {
    state.PauseTiming();
    g.destroyAll<moneda_recomensa>();
    g.frame();
    // Ten boxes' worth of coins, all at once, well away from the balance.
    for (CajaRecompensa* c : cajas)
      for (int i = 0; i < CajaRecompensa::kMonedas; ++i)
        g.create<moneda_recomensa>(c->x - 100 + 12 * i, c->y + 100, -1);
    state.ResumeTiming();
    g.frame();
  }
}
BENCHMARK(BM_RewardRoomCoins)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
