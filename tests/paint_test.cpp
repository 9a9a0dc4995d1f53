// SPDX-License-Identifier: MIT
// The painting toolkit works out shapes and paints a span of points at a time. A span must give
// every point exactly what the point gives alone, whatever the points around it, or pictures
// would change with the way a fill happens to cut its rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "art/paint.h"

namespace {

using namespace tronkel::art;

struct Named {
  const char* name;
  Shape shape;
};

std::vector<Named> shapes() {
  Shape chain = nothing();
  for (int i = 0; i < 12; ++i)
    chain = unite(chain, circle(20 + i * 37, 30 + (i % 3) * 25, 9 + i % 4));
  Shape letterish = unite(unite(rect(0, 0, 120, 30), rect(45, 0, 75, 160)),
                          subtract(roundRect(150, 0, 260, 160, 40), ellipse(205, 80, 25, 50)));
  return {
      {"a chain of circles", chain},
      {"unions, a difference and an ellipse", letterish},
      {"moved and turned", turned(offset(letterish, 30, 12), 140, 90, 0.6)},
      {"outline and inner band", unite(outline(chain, 6), inner(letterish, 8))},
      {"intersection with a star", intersect(star(200, 80, 90, 6, 0.4, 0.3), grown(chain, 12))},
      {"terrain and polygon",
       unite(terrain([](double x) { return 120 + 30 * std::sin(x / 40); }, 0, 400, 200),
             polygon({{10, 10}, {300, 40}, {150, 190}, {60, 120}}))},
      {"a capsule and a heart", unite(capsule({20, 180}, {380, 20}, 14), heart(100, 100, 40))},
  };
}

TEST(Paint, SpansOfPointsGiveWhatEachPointGivesAlone) {
  // Whole rows, rows cut short at odd places, and points scattered over the picture.
  std::vector<double> xs, ys;
  for (int y = -3; y < 210; y += 7)
    for (int x = -10; x < 420; ++x) {
      xs.push_back(x + 0.5);
      ys.push_back(y + 0.5);
    }
  for (int i = 0; i < 500; ++i) {
    xs.push_back(hash01(uint32_t(i), 1) * 420 - 10);
    ys.push_back(hash01(uint32_t(i), 2) * 220 - 10);
  }
  for (const Named& s : shapes()) {
    for (int count : {1, 3, 64, 65, 200, int(xs.size())}) {
      std::vector<double> spans(xs.size());
      for (size_t from = 0; from < xs.size(); from += size_t(count)) {
        int n = int(std::min(xs.size() - from, size_t(count)));
        s.shape.dist(xs.data() + from, ys.data() + from, n, spans.data() + from);
      }
      size_t wrong = 0;
      for (size_t i = 0; i < xs.size(); ++i)
        // Exactly the same number, not merely close.
        wrong += spans[i] != s.shape.dist(xs[i], ys[i]);
      EXPECT_EQ(wrong, 0u) << s.name << ", spans of " << count;
    }
  }
}

TEST(Paint, ALongUnionIsTheNearestOfItsParts) {
  // Circles measure exactly, so the union is the least of their distances wherever one asks.
  std::vector<Shape> circles;
  Shape all = nothing();
  for (int i = 0; i < 400; ++i) {
    circles.push_back(circle(hash01(uint32_t(i), 7) * 1000, hash01(uint32_t(i), 8) * 600,
                             2 + hash01(uint32_t(i), 9) * 30));
    all = unite(all, circles.back());
  }
  for (int i = 0; i < 300; ++i) {
    double x = hash01(uint32_t(i), 3) * 1100 - 50, y = hash01(uint32_t(i), 4) * 700 - 50;
    double nearest = 1e9;
    for (const Shape& c : circles) nearest = std::min(nearest, c.dist(x, y));
    EXPECT_DOUBLE_EQ(all.dist(x, y), nearest) << x << ", " << y;
  }
}

TEST(Paint, PaintsGiveEachPointItsOwnColourInSpans) {
  Paint paints[] = {vertical(0, rgba(0, 0, 0), 100, rgba(255, 128, 64)),
                    verticalStops(0, 100, {rgba(10, 20, 30), rgba(200, 100, 0), rgba(0, 255, 0)}),
                    radial(50, 50, 60, rgba(255, 255, 255), rgba(0, 0, 0, 0)),
                    [](double x, double y) { return rgba(uint8_t(x), uint8_t(y), 7); }};
  // Points on one row, then on rows that change within the span.
  std::vector<double> xs, ys;
  for (int i = 0; i < 150; ++i) {
    xs.push_back(i * 0.7);
    ys.push_back(i < 70 ? 40.5 : 40.5 + (i % 5) * 9);
  }
  for (const Paint& p : paints) {
    std::vector<Rgba> out(xs.size());
    p(xs.data(), ys.data(), int(xs.size()), out.data());
    for (size_t i = 0; i < xs.size(); ++i) {
      Rgba one = p(xs[i], ys[i]);
      EXPECT_TRUE(out[i].r == one.r && out[i].g == one.g && out[i].b == one.b && out[i].a == one.a)
          << "point " << i;
    }
  }
}

}  // namespace
