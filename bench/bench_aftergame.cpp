// SPDX-License-Identifier: MIT
// The screens after a run: the after-game screen with a full season table (laid out once per
// reply), the worst replies under the cap too, on the recording canvas and drawn by the software
// renderer; and the reward room with every box open and their 160 coins on the way to the balance.
#include <benchmark/benchmark.h>

#include "aftergame/recompensa_cajas.h"
#include "app/session.h"
#include "leaderboard/highscore.h"
#include "platform/crypto.h"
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

// The worst replies under the 64 KiB cap on replies: one row whose name is 48,000 letters, and
// as many short rows as fit.
std::string tablaNombreLargo() {
  return "1-57-" + tk::base64Encode(std::string(48000, 'W')) + "-2400|";
}
std::string tablaMuchasFilas() {
  std::string t;
  for (int i = 1; t.size() < 65000; ++i)
    t += std::to_string(i) + "-" + std::to_string(i) + "-TGluY2U=-" + std::to_string(i) + "|";
  return t;
}

// The after-game screen once its table has arrived.
std::unique_ptr<Screen> replayWithTable(const std::string& tabla = kTabla) {
  auto s = std::make_unique<Screen>("rm_replay");
  for (auto& r : s->session->http().requests())
    if (r.url.find("RecibirDatos.php") != std::string::npos)
      s->session->http().answer(r.handle, 0, tabla);
  s->game().frame();
  return s;
}

// The table of argument 0: the ten rows, the longest name, the most rows.
std::string tablaDe(int64_t which) {
  return which == 0 ? kTabla : which == 1 ? tablaNombreLargo() : tablaMuchasFilas();
}

void BM_ReplayTableFrame(benchmark::State& state) {
  auto s = replayWithTable(tablaDe(state.range(0)));
  if (s->game().first<highscore>()->estado() != PanelPuntajes::Estado::Listo) {
    state.SkipWithError("the table did not arrive");
    return;
  }
  for (auto _ : state) s->game().frame();
}
BENCHMARK(BM_ReplayTableFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_ReplayTableFrameDrawn(benchmark::State& state) {
  auto s = replayWithTable(tablaDe(state.range(0)));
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
BENCHMARK(BM_ReplayTableFrameDrawn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The frame in which the worst reply arrives and is laid out, drawn by the software renderer.
void BM_ReplayWorstTableArrives(benchmark::State& state) {
  const std::string tabla = tablaDe(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<Screen>("rm_replay");
    if (!s->session->fonts()) {
      state.SkipWithError("no fonts");
      return;
    }
    tk::sdl::ShotRenderer renderer(gameAssets(), *s->session->fonts());
    tk::Game& g = s->game();
    g.backends().canvas = &renderer.canvas();
    for (int i = 0; i < 10; ++i) g.frame();
    for (auto& r : s->session->http().requests())
      if (r.url.find("RecibirDatos.php") != std::string::npos)
        s->session->http().answer(r.handle, 0, tabla);
    state.ResumeTiming();
    g.frame();
    state.PauseTiming();
    g.backends().canvas = &s->session->canvas();
    s.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReplayWorstTableArrives)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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
