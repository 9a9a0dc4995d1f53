// SPDX-License-Identifier: MIT
#include "mainmode/resultado.h"

#include "core/globals.h"
#include "core/saldo.h"
#include "core/save_store.h"

namespace tronkel {

void guardar_resultado_juego(tk::Game& g) {
  Globals& G = globals(g);
  // A missing or damaged file opens empty: the bests still compare with the globals and the
  // balance read below is 0.
  openSaveFile(g);
  if (G.punaje > G.puntajeMaximo) {
    quelm_ini_write_real(g, kSection, "puntaje", double(G.punaje));
    G.puntajeMaximo = G.punaje;
  }
  if (G.punaje > G.puntajeMaxTemporada) {
    quelm_ini_write_real(g, kSection, "puntajeonline", double(G.punaje));
    G.puntajeMaxTemporada = G.punaje;
  }
  sumarAlSaldo(g, G.punaje);
  quelm_ini_close(g);
  g.goTo(G.punaje >= 500 ? "rm_recompensa" : "rm_replay");
}

}  // namespace tronkel
