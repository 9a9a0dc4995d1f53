// SPDX-License-Identifier: MIT
#include "zorvomode/resultado_zorvo.h"

#include "core/globals.h"
#include "core/saldo.h"
#include "core/save_store.h"

namespace tronkel {

// Settles a finished run between opening and closing the save file, then changes room.
void guardar_resultado_zorvo(tk::Game& g) {
  Globals& G = globals(g);
  openSaveFile(g);
  // A tie, say 50 against 50, leaves the best as it is.
  if (G.puntajepartidazorvo > G.puntajezorvo) {
    quelm_ini_write_real(g, kSection, "puntajezorvo", double(G.puntajepartidazorvo));
    G.puntajezorvo = G.puntajepartidazorvo;
  }
  sumarAlSaldo(g, G.puntajepartidazorvo);
  quelm_ini_close(g);
  g.goTo("rm_replay_juego_zorvo");
}

}  // namespace tronkel
