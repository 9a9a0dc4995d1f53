// SPDX-License-Identifier: MIT
// tronkel_web_icon SIZE [maskable] FILE.rgba: the desktop's icon painted at SIZE x SIZE for the
// web app manifest, as raw RGBA rows (the site maker wraps them in PNG). A maskable icon fills
// the whole square with the panel's night and keeps the icon inside the middle 80 %, the part a
// launcher's mask always shows.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "art/art.h"

namespace {

// The icon over the square, straight alpha on both sides.
void over(tk::Image& dst, const tk::Image& src, int x0, int y0) {
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) {
      const uint8_t* s = &src.rgba[(size_t(y) * src.w + x) * 4];
      uint8_t* d = &dst.rgba[(size_t(y + y0) * dst.w + x + x0) * 4];
      double a = s[3] / 255.0, b = d[3] / 255.0 * (1 - a), out = a + b;
      for (int c = 0; c < 3; ++c) d[c] = uint8_t(out > 0 ? (s[c] * a + d[c] * b) / out + 0.5 : 0);
      d[3] = uint8_t(out * 255 + 0.5);
    }
}

}  // namespace

int main(int argc, char** argv) {
  bool maskable = argc == 4 && std::strcmp(argv[2], "maskable") == 0;
  int size = 0;
  std::string arg = argc >= 3 ? argv[1] : "";
  auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
  if ((argc != 3 && !maskable) || ec != std::errc() || end != arg.data() + arg.size() ||
      size < 16 || size > 1024) {
    std::fputs("usage: tronkel_web_icon SIZE [maskable] FILE.rgba (SIZE from 16 to 1024)\n",
               stderr);
    return 2;
  }
  tk::Image icon(size, size);
  if (maskable) {
    // The panel's own night colour behind, the icon at 80 % in the middle.
    for (size_t i = 0; i < icon.rgba.size(); i += 4) {
      icon.rgba[i] = 28;
      icon.rgba[i + 1] = 24;
      icon.rgba[i + 2] = 74;
      icon.rgba[i + 3] = 255;
    }
    int inner = size * 4 / 5;
    tk::Image mark(inner, inner);
    tronkel::art::paintIcon(mark);
    over(icon, mark, (size - inner) / 2, (size - inner) / 2);
  } else {
    tronkel::art::paintIcon(icon);
  }
  const char* path = argv[argc - 1];
  std::FILE* f = std::fopen(path, "wb");
  bool written = f && std::fwrite(icon.rgba.data(), 1, icon.rgba.size(), f) == icon.rgba.size();
  if (f && std::fclose(f) != 0) written = false;
  if (!written) {
    std::fprintf(stderr, "tronkel_web_icon: cannot write %s\n", path);
    return 1;
  }
  return 0;
}
