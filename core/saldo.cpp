// SPDX-License-Identifier: MIT
#include "core/saldo.h"

#include <algorithm>

#include "core/globals.h"
#include "core/numbers.h"
#include "core/save_store.h"

namespace tronkel {

void sumarAlSaldo(tk::Game& g, int64_t puntos) {
  // The balance stops at the largest number the game keeps.
  int64_t total = std::min(quelm_ini_read_whole(g, kSection, "puntajetotal", 0) + puntos,
                           int64_t(kMayorEntero));
  globals(g).dinerototal = total;
  quelm_ini_write_real(g, kSection, "puntajetotal", double(total));
}

}  // namespace tronkel
