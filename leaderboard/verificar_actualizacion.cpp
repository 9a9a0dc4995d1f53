// SPDX-License-Identifier: MIT
#include "leaderboard/verificar_actualizacion.h"

#include "core/globals.h"
#include "core/save_store.h"
#include "leaderboard/servidor.h"
#include "platform/quote.h"

namespace tronkel {

namespace {

// Asks the server once per checker whether a season table was renewed, and zeroes that table's
// season best if so. onCreate sends the request and keeps its handle in Globals; onAsync picks out
// the reply by that handle. Both concrete checkers share this code and differ only in the constant
// they pass, whose member pointers select the globals to use.
const TablaTemporada kPrincipal{&Globals::iduser,
                                &Globals::puntajeMaxTemporada,
                                &Globals::postactualizarpuntaje,
                                "puntajeonline",
                                "EL RESULTADO DE LA ACTUALIZACION ES: ",
                                "SE REINICIÓ EL PUNTAJE DE LA TEMPORADA"};

const TablaTemporada kOculta{&Globals::iduseroculto,
                             &Globals::puntajeMaxTemporadaOculto,
                             &Globals::postactualizarpuntajeoculto,
                             "puntajeonlineoculto",
                             "EL RESULTADO DE LA ACTUALIZACION DEL JUEGO OCULTO ES: ",
                             "SE REINICIÓ EL PUNTAJE DE LA TEMPORADA DEL JUEGO OCULTO"};

}  // namespace

// The base stores a reference to the row, so it must outlive the checker; these constants have
// static storage.
verificar_actualizacion_puntaje::verificar_actualizacion_puntaje()
    : VerificadorTemporada(kPrincipal) {}

verificar_actualizacion_puntaje_oculto::verificar_actualizacion_puntaje_oculto()
    : VerificadorTemporada(kOculta) {}

void VerificadorTemporada::onCreate() {
  tk::Game& g = game();
  Globals& G = globals(g);
  int64_t id = G.*tabla_.id;
  if (id == -1) {
    destroy();
    return;
  }
  G.*tabla_.peticion = verificar_actualizacion_tabla(g, id);
}

void VerificadorTemporada::onAsync(const tk::AsyncEvent& event) {
  tk::Game& g = game();
  Globals& G = globals(g);
  // Replies to other requests arrive here too, so both kind and handle must match.
  if (event.kind != tk::AsyncKind::Http || event.id != G.*tabla_.peticion) return;
  // A failed request leaves the checker idle until its screen ends.
  if (event.status != 0 || G.*tabla_.id == -1) return;
  g.log().line(tabla_.lineaResultado + tk::printable(event.text));
  // Only the exact text "0" resets; with any other reply the save and the global stay untouched.
  if (event.text == "0") {
    openSaveFile(g);
    quelm_ini_write_real(g, kSection, tabla_.claveTemporada, 0.0);
    G.*tabla_.mejorTemporada = 0;
    quelm_ini_close(g);
    g.log().line(tabla_.lineaReinicio);
  }
  destroy();
}

}  // namespace tronkel
