// SPDX-License-Identifier: MIT
#pragma once
// PNG pictures read back for tests, and how far two of them are apart.
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/types.h"

namespace tronkel::test {

struct Picture {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s{nullptr, SDL_FreeSurface};
  tk::Color at(int x, int y) const {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return tk::Color{p[0], p[1], p[2]};
  }
};

// An empty picture (and a test failure) when the file cannot be read.
Picture loadPng(const std::string& path);

// The largest difference of a channel between two pictures of one size, and how many pixels
// differ by more than `small` in some channel.
struct Difference {
  int largest = 0;
  size_t beyondSmall = 0;
};
Difference difference(const Picture& a, const Picture& b, int small);

}  // namespace tronkel::test
