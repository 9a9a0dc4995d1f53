// SPDX-License-Identifier: MIT
// Painting the art made in code: the start-up screen's two pictures (what the first run after a
// build waits for), each alone and both together as start-up makes them, and every frame of
// every sprite one after another.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "art/art.h"
#include "core/inicio_variables.h"
#include "platform/assets.h"

namespace {

// Fresh assets for every round: nothing painted yet.
void paintRound(benchmark::State& state, const std::vector<std::string>& names, bool together) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      tk::Assets a;
      tronkel::art::buildAssets(a);
      std::vector<tk::SpriteId> ids;
      for (const std::string& n : names) ids.push_back(a.sprite(n));
      state.ResumeTiming();
      if (together) a.prepare(ids);
      for (tk::SpriteId id : ids)
        for (int f = 0; f < a.spriteDef(id).frames; ++f) benchmark::DoNotOptimize(a.image(id, f));
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}

void BM_PaintStartBackground(benchmark::State& state) {
  paintRound(state, {tronkel::kPicturesInicio[0]}, false);
}
BENCHMARK(BM_PaintStartBackground)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintTitle(benchmark::State& state) {
  paintRound(state, {tronkel::kPicturesInicio[1]}, false);
}
BENCHMARK(BM_PaintTitle)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintStartPicturesTogether(benchmark::State& state) {
  paintRound(state, {tronkel::kPicturesInicio[0], tronkel::kPicturesInicio[1]}, true);
}
BENCHMARK(BM_PaintStartPicturesTogether)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintEverySprite(benchmark::State& state) {
  tk::Assets defs;
  tronkel::art::buildAssets(defs);
  std::vector<std::string> all;
  for (int id = 0; id < defs.spriteCount(); ++id) all.push_back(defs.spriteDef(id).name);
  paintRound(state, all, false);
}
BENCHMARK(BM_PaintEverySprite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
