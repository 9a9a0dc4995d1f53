// SPDX-License-Identifier: MIT
// tronkel_icon SIZE FILE.png: paints the game's icon at SIZE x SIZE pixels. The build runs it for
// each size of the desktop's icon theme.
#include <charconv>
#include <cstdio>
#include <string>

#include "art/art.h"
#include "platform/sdl/shot.h"

int main(int argc, char** argv) {
  int size = 0;
  std::string arg = argc == 3 ? argv[1] : "";
  auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
  if (argc != 3 || ec != std::errc() || end != arg.data() + arg.size() || size < 16 ||
      size > 1024) {
    std::fputs("usage: tronkel_icon SIZE FILE.png (SIZE from 16 to 1024)\n", stderr);
    return 2;
  }
  tk::Image icon(size, size);
  tronkel::art::paintIcon(icon);
  std::string error;
  if (!tk::sdl::writePng(icon, argv[2], error)) {
    std::fprintf(stderr, "tronkel_icon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
