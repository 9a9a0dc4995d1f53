// SPDX-License-Identifier: MIT
#include "core/inicio_variables.h"

#include "core/globals.h"
#include "core/numbers.h"
#include "core/save_store.h"
#include "core/volumen.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/game.h"
#include "platform/i18n.h"
#include "platform/quote.h"

namespace tronkel {

namespace {

int64_t readWhole(tk::Game& g, const std::string& key, double def) {
  return quelm_ini_read_whole(g, kSection, key, int64_t(def));
}
int readFlag(tk::Game& g, const std::string& key, double def = 0) {
  return int(readWhole(g, key, def));
}

}  // namespace

void aplicarIdioma(tk::Game& g) {
  tk::setLanguage(
      tk::chooseLanguage({quelm_ini_read_string(g, kSection, kClaveIdioma, std::string("auto")),
                          g.settings().language}));
}

bool desbloquear_juego_oculto(tk::Game& g, bool anotarNumeros) {
  Globals& G = globals(g);
  for (int n = 2; n <= G.totalpersonajes; ++n) {
    double owned = quelm_ini_read_real(g, kSection, "personaje" + std::to_string(n), 0);
    if (anotarNumeros) g.log().line(std::to_string(n));
    if (owned != 1) return false;
    g.log().line("personaje " + std::to_string(n) + " se ha comprado");
  }
  quelm_ini_write_real(g, kSection, "juegooculto", 1.0);
  G.juegooculto = 1;
  return true;
}

void inicio_variables::onCreate() {
  tk::Game& g = game();
  Globals& G = globals(g);
  alarm[0] = kFramesInicio;
  G.juegos = 0;
  G.sonido = 1;
  // A missing, damaged or altered file opens empty: every value takes its default. The player
  // is told when progress was lost, and where its bytes were kept.
  openSaveFile(g);
  aplicarIdioma(g);  // the player's own choice, before the first text
  if (G.quelm_ini && !G.quelm_ini->copiaDanada.empty())
    g.dialogs().message(
        tk::fill(_(kAvisoPartidaDanada),
                 {{"copia", tk::printable(g.storage().pathOf(G.quelm_ini->copiaDanada))}}));
  G.nombreusuario = quelm_ini_read_string(g, kSection, "usuario", std::string());
  G.personajeactual = readFlag(g, "personaje");
  G.iduser = savedId(quelm_ini_read_real(g, kSection, "id", -1.0));
  G.juegocalificado = readFlag(g, "juegocalificado");
  G.puntajeMaximo = readWhole(g, "puntaje", 0);
  G.puntajeoculto = readWhole(g, "puntajeoculto", 0);
  G.dinerototal = readWhole(g, "puntajetotal", 0);
  for (int n = 2; n <= kTotalPersonajes; ++n)
    G.personaje[n] = readFlag(g, "personaje" + std::to_string(n));
  G.juegooculto = readFlag(g, "juegooculto");
  G.balaactual = readFlag(g, "balaactual");
  for (int n = 2; n <= 5; ++n) G.bala[n] = readFlag(g, "bala" + std::to_string(n));
  G.cancionactual = readFlag(g, "cancionactual");
  for (int n = 2; n <= 4; ++n) G.cancion[n] = readFlag(g, "cancion" + std::to_string(n));
  G.puntajeMaxTemporada = readWhole(g, "puntajeonline", 0);
  G.iduseroculto = savedId(quelm_ini_read_real(g, kSection, "idjuegooculto", -1.0));
  G.puntajeMaxTemporadaOculto = readWhole(g, "puntajeonlineoculto", 0);
  G.totalpersonajes = kTotalPersonajes;
  G.puntajezorvo = readWhole(g, "puntajezorvo", 0);
  G.codigo1 = readFlag(g, "codigo1");
  G.codigo2 = readFlag(g, "codigo2");
  G.codigo3 = readFlag(g, "codigo3");
  G.codigofondomenu = readFlag(g, "codigofondomenu");
  G.codigofondojuego = readFlag(g, "codigofondojuego");
  aplicarVolumen(g, leerVolumen(g));
  // A selection of something not owned (a hand-made save) falls back to the first, free one.
  auto poseida = [](int elegida, const auto& poseidos) {
    return elegida == 0 || (elegida > 0 && size_t(elegida) + 1 < poseidos.size() &&
                            poseidos[size_t(elegida) + 1] == 1);
  };
  if (!poseida(G.personajeactual, G.personaje)) G.personajeactual = 0;
  if (!poseida(G.balaactual, G.bala)) G.balaactual = 0;
  if (!poseida(G.cancionactual, G.cancion)) G.cancionactual = 0;
  desbloquear_juego_oculto(g);
  // Rewrites the file: creates it on a first start, replaces a damaged one with a fresh one.
  quelm_ini_close(g);
  // A stored song outside 0 ... 3 keeps the first song.
  if (G.cancionactual >= 0 && G.cancionactual <= 3) G.cancionfondo = G.cancionactual + 1;
  // Every screen already draws straight to the display: there is no off-screen buffer to switch.
}

void inicio_variables::onAlarm(int index) {
  if (index == 0) game().goTo("rm_menu");
}

void inicio_variables::onDraw() {
  tk::Game& g = game();
  tk::Canvas& c = g.canvas();
  const tk::Assets& a = g.assets();
  if (tk::SpriteId s = a.findSprite(kPicturesInicio[0]); s != tk::kNoSprite)
    c.drawSprite(s, 0, 0, 0);
  if (tk::SpriteId s = a.findSprite(kPicturesInicio[1]); s != tk::kNoSprite)
    c.drawSprite(s, 0, tk::kDisplayWidth / 2.0, tk::kDisplayHeight / 2.0 - 60);
  c.setColor(tk::kWhite);
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.setFont(a.font("ftn_tam_minimo"));
  c.drawText(tk::kDisplayWidth / 2.0, tk::kDisplayHeight - 140, _("Cargando..."));
}

}  // namespace tronkel
