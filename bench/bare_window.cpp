// SPDX-License-Identifier: MIT
// The yardstick of bench/window_frames.sh: a bare SDL program with the game's window (1280x720,
// resizable), renderer (a graphics card's with vsync, logical 1920x1080, linear scaling) and
// frame pacing (60 frames a second on a fixed step, sleeping until the next), drawing a
// full-screen picture and a few hundred small ones each frame. It writes the same frame log as
// the game does under TRONKEL_FRAME_LOG: a line for each presented frame, "PRESENTED_NS WORK_US",
// the wall-clock time after the picture went up and the microseconds of the program's own work
// before it. It runs for the seconds given (10 by default).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace {

long long wallNs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

SDL_Texture* texture(SDL_Renderer* r, int w, int h, bool opaque) {
  std::vector<Uint32> px(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Uint32 a =
          opaque || ((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2)) * 4 < w * w ? 255u : 0u;
      px[size_t(y) * w + x] = (a << 24) | (Uint32(x & 255) << 16) | (Uint32(y & 255) << 8) | 128;
    }
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
  SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  const char* logName = std::getenv("TRONKEL_FRAME_LOG");
  FILE* log = logName ? std::fopen(logName, "w") : nullptr;
  if (log) std::setvbuf(log, nullptr, _IOLBF, 0);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280,
                                   720, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* r =
      w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!r) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RenderSetLogicalSize(r, 1920, 1080);
  // The background at the size a 1280x720 window shows it, as the game makes its own.
  SDL_Texture* back = texture(r, 1280, 720, true);
  SDL_Texture* sprite = texture(r, 64, 64, false);
  using Clock = std::chrono::steady_clock;
  const auto frameTime = std::chrono::microseconds(1000000 / 60);
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds));
  auto next = Clock::now();
  int frame = 0;
  for (bool open = true; open && Clock::now() < end;) {
    auto work = Clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) open = false;
    if (work >= next) {
      ++frame;
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      SDL_RenderClear(r);
      SDL_RenderCopy(r, back, nullptr, nullptr);
      for (int i = 0; i < 300; ++i) {
        SDL_Rect dst{(i * 97 + frame * 3) % 1856, (i * 53 + frame) % 1016, 64, 64};
        SDL_RenderCopy(r, sprite, nullptr, &dst);
      }
      long long workUs =
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - work).count();
      SDL_RenderPresent(r);
      if (log) std::fprintf(log, "%lld %lld\n", wallNs(), workUs);
      next += frameTime;
      if (Clock::now() >= next) next = Clock::now() + frameTime;
    }
    std::this_thread::sleep_until(std::min(next, Clock::now() + frameTime));
  }
  if (log) std::fclose(log);
  SDL_DestroyTexture(sprite);
  SDL_DestroyTexture(back);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
