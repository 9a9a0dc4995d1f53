// SPDX-License-Identifier: MIT
// Making a full-screen picture's texture for a window: the whole picture in the renderer's pixel
// order, against the picture shrunk to a 1280x720 window's size (what a window smaller than the
// layout is given). Both run on the first frame a background is drawn. And the blending of many
// faded sprites at once without a graphics card.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/assets.h"
#include "platform/picture_cache.h"
#include "platform/sdl/raster.h"

namespace {

tk::Image background() {
  tk::Image img(tk::kDisplayWidth, tk::kDisplayHeight);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      uint8_t* p = &img.rgba[(size_t(y) * img.w + x) * 4];
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = uint8_t(x ^ y);
      p[3] = 255;
    }
  return img;
}

void BM_WholePicture(benchmark::State& state) {
  tk::Image img = background();
  for (auto _ : state) benchmark::DoNotOptimize(tk::sdl::picture(img));
}
BENCHMARK(BM_WholePicture)->Unit(benchmark::kMillisecond);

void BM_ShrunkTo1280x720(benchmark::State& state) {
  tk::Image img = background();
  for (auto _ : state) benchmark::DoNotOptimize(tk::sdl::shrunk(img, 1280, 720, 1.5));
}
BENCHMARK(BM_ShrunkTo1280x720)->Unit(benchmark::kMillisecond);

// A background read back from the pictures kept on disk (what a screen shown again pays once its
// texture has been let go), file in the page cache.
void BM_LoadFromDisk(benchmark::State& state) {
  auto root = std::filesystem::temp_directory_path() / "tronkel-bench-pictures";
  tk::PictureCache cache(root, "bench");
  tk::Image img = background();
  cache.store("fondo", 0, img);
  for (auto _ : state) {
    tk::Image back(img.w, img.h);
    if (!cache.load("fondo", 0, back)) state.SkipWithError("the picture was not read back");
    benchmark::DoNotOptimize(back.rgba.data());
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_LoadFromDisk)->Unit(benchmark::kMillisecond);

// What a frame of play asks of the software path beyond its background: a thousand faded,
// shrunk particles of 130x130 pixels over a 1920x1080 target, gathered and blended together;
// and the same drawn at their own size, read straight along each row.
void BM_FadedParticlesBlended(benchmark::State& state) {
  tk::Image img(130, 130);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      uint8_t* p = &img.rgba[(size_t(y) * img.w + x) * 4];
      int dx = x - 65, dy = y - 65;
      p[0] = 200;
      p[1] = uint8_t(x * 2);
      p[2] = uint8_t(y * 2);
      p[3] = uint8_t(std::max(0, 255 - (dx * dx + dy * dy) / 17));
    }
  tk::sdl::Picture pic = tk::sdl::picture(img);
  std::vector<uint32_t> px(size_t(tk::kDisplayWidth) * tk::kDisplayHeight, 0xFF204060u);
  tk::sdl::Target t{px.data(), tk::kDisplayWidth, 0, 0, tk::kDisplayWidth, tk::kDisplayHeight};
  tk::sdl::Area all{0, 0, tk::kDisplayWidth, tk::kDisplayHeight};
  tk::sdl::Batch batch;
  const int size = int(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i)
      batch.add(pic, t, all, (i * 37) % 1800, (i * 53) % 980, size, size, tk::kWhite,
                uint8_t(40 + i % 150));
    batch.run(t);
  }
  benchmark::DoNotOptimize(px.data());
  state.counters["pixels"] = 1000.0 * size * size;
}
BENCHMARK(BM_FadedParticlesBlended)
    ->ArgName("size")
    ->Arg(104)
    ->Arg(130)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
