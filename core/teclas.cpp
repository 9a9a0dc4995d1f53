// SPDX-License-Identifier: MIT
#include "core/teclas.h"

#include <algorithm>
#include <cmath>

namespace tronkel {

Punto moverConTeclas(const tk::Game& g, double x, double y) {
  const tk::Input& in = g.input();
  double dx = in.steerX(), dy = in.steerY();
  // Two keys at once go the diagonal at the same pace, not faster.
  if (double n = std::hypot(dx, dy); n > 1) {
    dx /= n;
    dy /= n;
  }
  return {std::clamp(x + dx * kPasoTeclas, 0.0, double(g.room().width)),
          std::clamp(y + dy * kPasoTeclas, 0.0, double(g.room().height))};
}

bool toqueDeTeclas(const tk::Game& g, bool conDirecciones) {
  const tk::Input& in = g.input();
  return in.actionPressed() || (conDirecciones && in.steering());
}

}  // namespace tronkel
