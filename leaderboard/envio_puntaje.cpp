// SPDX-License-Identifier: MIT
#include "leaderboard/envio_puntaje.h"

#include "core/globals.h"
#include "core/save_store.h"
#include "leaderboard/highscore.h"
#include "leaderboard/servidor.h"
#include "leaderboard/verificar_actualizacion.h"
#include "platform/ads.h"
#include "platform/quote.h"

namespace tronkel {

void leerRespuestaEnvio(tk::Game& g, Tabla tabla, std::string respuesta) {
  Globals& G = globals(g);
  bool principal = tabla == Tabla::Principal;
  // Servers end their replies with a line break as often as not.
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!respuesta.empty() && blank(respuesta.back())) respuesta.pop_back();
  g.log().line((principal ? "ESTE ES EL RESULTADO FINAL DE EnviarDatos.php: "
                          : "ESTE ES EL RESULTADO FINAL DE EnviarDatosOculto.php: ") +
               tk::printable(respuesta));
  std::optional<int64_t> valor = valorRespuestaEnvio(respuesta);
  if (!valor) return;
  if (*valor == 0) {
    // Accepted without a new id: the screen starts over and, with nothing left to send,
    // neither submits nor shows an advert again.
    G.enviar_puntaje = 0;
    g.log().line("SE RESETEO LA ROOM");
    g.restartRoom();
    return;
  }
  std::string id = std::to_string(*valor);
  if (principal) {
    g.log().line("EL NUEVO IDE ES: " + id);
    openSaveFile(g);
    quelm_ini_write_real(g, kSection, "id", double(*valor));
    G.iduser = *valor;
    quelm_ini_close(g);
    // A new id may belong to a table that was renewed meanwhile.
    if (!g.exists<verificar_actualizacion_puntaje>())
      g.create<verificar_actualizacion_puntaje>(0, 0, 0);
  } else {
    g.log().line("EL NUEVO IDE ES DEL JUEGO OCULTO ES: " + id);
    openSaveFile(g);
    quelm_ini_write_real(g, kSection, "idjuegooculto", double(*valor));
    G.iduseroculto = *valor;
    G.enviar_puntaje = 0;
    quelm_ini_close(g);
  }
  g.each<PanelPuntajes>([](PanelPuntajes& p) { p.idCambiado(); });
}

void EnvioPuntaje::onAsync(const tk::AsyncEvent& event) {
  if (event.kind != tk::AsyncKind::Http || handle_ == -1 || event.id != handle_) return;
  if (event.status != 0) return;
  leerRespuestaEnvio(game(), tabla_, event.text);
}

void send_juego_oculto::onCreate() {
  tk::Game& g = game();
  Globals& G = globals(g);
  tomarDatos(G.nombreusuario, G.iduseroculto);
  if (G.enviar_puntaje != 1) return;
  guardarHandle(send_score_oculto(g, idJugador(), nombre(), G.puntajeMaxTemporadaOculto));
  // The hidden mode has no reward room: every run may be followed by an advert.
  if (g.ads().interstitialReady()) g.ads().showInterstitial();
}

}  // namespace tronkel
