// SPDX-License-Identifier: MIT
#include "core/saldo.h"

#include "core/globals.h"
#include "core/numbers.h"
#include "core/save_store.h"

namespace tronkel {

void sumarAlSaldo(tk::Game& g, int64_t puntos) {
  int64_t total = wholeNumber(quelm_ini_read_real(g, kSection, "puntajetotal", 0)) + puntos;
  globals(g).dinerototal = total;
  quelm_ini_write_real(g, kSection, "puntajetotal", double(total));
}

}  // namespace tronkel
