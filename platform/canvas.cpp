// SPDX-License-Identifier: MIT
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tk {

// Cuts text into lines, sizes it and blends colours. Both measuring functions split through
// splitLines, so they agree on the lines: n breaks give n + 1, and an empty text is one empty
// line. Without a measure they estimate from the font size.
std::vector<std::string> splitLines(const std::string& utf8) {
  std::vector<std::string> lines(1);
  for (char c : utf8) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

namespace {
int fontSize(const Assets& assets, FontId font) {
  return font >= 0 && font < assets.fontCount() ? assets.fontDef(font).size : 24;
}
}  // namespace

double measureTextWidth(TextMeasure* m, const Assets& assets, FontId font, const std::string& t) {
  double w = 0;
  for (const auto& line : splitLines(t)) {
    double lw;
    if (m) {
      lw = m->width(font, line);
    } else {
      size_t chars = 0;
      // Bytes of the form 10xxxxxx continue a UTF-8 character, so a two-byte letter counts once.
      for (unsigned char c : line) chars += (c & 0xC0) != 0x80;
      lw = 0.6 * fontSize(assets, font) * double(chars);
    }
    w = std::max(w, lw);
  }
  return w;
}

double measureTextHeight(TextMeasure* m, const Assets& assets, FontId font, const std::string& t) {
  double line = m ? m->lineHeight(font) : 1.2 * fontSize(assets, font);
  return line * double(splitLines(t).size());
}

Color mixColor(Color a, Color b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  // The difference is an int and may be negative: 200 to 100 at 0.25 gives 175.
  auto m = [t](uint8_t p, uint8_t q) { return uint8_t(std::lround(p + (q - p) * t)); };
  return Color{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

}  // namespace tk
