// SPDX-License-Identifier: MIT
#include "aftergame/replay.h"

#include "core/globals.h"
#include "core/numbers.h"
#include "core/panel.h"
#include "core/save_store.h"
#include "core/sound.h"
#include "leaderboard/servidor.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/i18n.h"
#include "platform/phone.h"

namespace tronkel {

namespace {
// A run this long went through the reward room, which shows its own advert.
constexpr int64_t kPuntajeRecompensa = 500;
}  // namespace

// --- fondo_replay ---------------------------------------------------------------------------

void fondo_replay::onCreate() { sprite = game().assets().sprite("spr_fondo_replay"); }

// The braces fill ResultadoPartida by position: title, score, season best, record. The last three
// are all int64_t, so swapped figures would still compile. The title is only marked here;
// dibujarResultado translates it.
void fondo_replay::onDraw() {
  const Globals& G = globals(game());
  drawSelf();
  dibujarResultado(
      game(), {N_("MEJORES DE LA TEMPORADA"), G.punaje, G.puntajeMaxTemporada, G.puntajeMaximo});
}

// Canvas settings stay until changed, so the alignment is set once for all the texts, and font and
// colour only where they change. The result stands at x 1585, midway between the two buttons of
// rm_replay: (1440 + 1730) / 2.
void dibujarResultado(tk::Game& g, const ResultadoPartida& r) {
  tk::Canvas& c = g.canvas();
  const tk::Assets& a = g.assets();
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.setColor(tk::kWhite);
  c.setFont(a.font("ftn_online_score"));
  c.drawTextOutlined(500, 150, tk::tr(r.tituloTabla), tk::kBlack, 3);
  c.setFont(a.font("ftn_puntaje"));
  c.drawTextOutlined(1585, 180, _("¡FIN DEL JUEGO!"), tk::kBlack, 4);
  c.setFont(a.font("ftn_tam_normal"));
  c.drawTextOutlined(1585, 340, _("PUNTAJE"), tk::kBlack, 3);
  c.setFont(a.font("ftn_puntaje"));
  c.setColor(tk::Color{255, 220, 80});
  c.drawTextOutlined(1585, 420, std::to_string(r.puntaje), tk::kBlack, 4);
  // Back to white, or the two bests below would take the score's yellow.
  c.setColor(tk::kWhite);
  c.setFont(a.font("ftn_tam_minimo"));
  c.drawTextOutlined(1585, 530,
                     tk::fill(_("Mejor de la temporada: {puntos}"),
                              {{"puntos", std::to_string(r.mejorTemporada)}}),
                     tk::kBlack, 3);
  c.drawTextOutlined(1585, 580,
                     tk::fill(_("Récord: {puntos}"), {{"puntos", std::to_string(r.record)}}),
                     tk::kBlack, 3);
}

// --- play again and close -------------------------------------------------------------------

void BotonReplay::onCreate() {
  sprite = game().assets().sprite(sprite_);
  Button::onCreate();
}

// Looks for the live prompt instead of keeping a flag, so whichever answer removes the prompt also
// frees the buttons, with nothing to reset.
bool BotonReplay::promptAbierto() const { return game().exists<mensaje_calificar_juego>(); }

void BotonReplay::onDraw() {
  drawSelf();
  // Under the button, on a plate: a busy picture (the city's lit windows) is behind it.
  drawCaptionOnPlate(game(), x, y + 96 * yscale, "ftn_tam_minimo", tk::tr(caption_));
}

// One test of sonido covers both the tap sound and the song's pause; with sound off only the room
// changes.
void BotonReplay::volverAJugar(const char* room) {
  tk::Game& g = game();
  const Globals& G = globals(g);
  if (G.sonido == 1) {
    playAlways(g, "snd_aceptar");
    g.audio().pause(g.assets().sound(songName(G.cancionfondo)));
  }
  g.goTo(room);
}

void replay::act() {
  if (!promptAbierto()) volverAJugar("rm_juego");
}

// Unlike replay, leaves the background song as it is: only the room changes and the tap sounds.
void cerrar::act() {
  if (promptAbierto()) return;
  game().goTo("rm_menu");
  playIfSoundOn(game(), "snd_aceptar");
}

// --- send_new -------------------------------------------------------------------------------

void send_new::onCreate() {
  tk::Game& g = game();
  const Globals& G = globals(g);
  tomarDatos(G.nombreusuario, G.iduser);
  if (G.enviar_puntaje == 1) {
    // What goes out is the season best, not this run's score. The advert hangs on the same flag:
    // with enviar_puntaje at 1, a run of 499 may show one and a run of 500 does not.
    guardarHandle(send_score(g, idJugador(), nombre(), G.puntajeMaxTemporada));
    if (G.punaje < kPuntajeRecompensa && g.ads().interstitialReady()) g.ads().showInterstitial();
  }
  // Answering writes only the save, so juegocalificado can still read 0 here later in the launch;
  // the exact match on juegos keeps the prompt from coming back at 3 or more.
  if (G.juegocalificado == 0 && G.juegos == 2) {
    g.create<mensaje_calificar_juego>(tk::kDisplayWidth / 2.0, tk::kDisplayHeight / 2.0, -2);
    g.create<boton_no>(740, 760, -3);
    g.create<boton_si>(1200, 760, -3);
  }
}

// --- the rate prompt ------------------------------------------------------------------------

void guardarJuegoCalificado(tk::Game& g) {
  // All three answers come through here, No included, so after the next start-up the stored 1
  // fails the test in send_new and the prompt stays away.
  openSaveFile(g);
  quelm_ini_write_real(g, kSection, "juegocalificado", 1.0);
  quelm_ini_close(g);
}

void mensaje_calificar_juego::onCreate() {
  sprite = game().assets().sprite("spr_mensaje_calificar_juego");
  aparecio_ = game().frameNumber();
}

void mensaje_calificar_juego::onRelease() {
  tk::Game& g = game();
  // A finger held since before the prompt came up (from the lost run) is lifted, not answering.
  if (!g.input().pressedAfter(aparecio_)) return;
  guardarJuegoCalificado(g);
  g.phone().requestRating();
  // The answers are separate entities and have to go with the prompt, or they would stay on the
  // screen after it.
  g.destroyAll<boton_si>();
  g.destroyAll<boton_no>();
  destroy();
}

void mensaje_calificar_juego::onDraw() {
  tk::Game& g = game();
  tk::Canvas& c = g.canvas();
  drawDimming(g);
  drawSelf();
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.setColor(tk::Color{40, 70, 140});
  c.setFont(g.assets().font("ftn_puntaje"));
  c.drawText(x, y - 60, _("¿Te gusta Tronkel?"));
  c.setColor(tk::Color{60, 60, 70});
  c.setFont(g.assets().font("ftn_tam_minimo"));
  c.drawText(x, y + 40, _("¡Califícanos con cinco estrellas en la tienda!"));
}

void BotonCalificar::onCreate() {
  sprite = game().assets().sprite(sprite_);
  Button::onCreate();
}

void BotonCalificar::onDraw() {
  drawSelf();
  drawCaption(game(), x, y - 4 * yscale, "ftn_tam_normal", tk::tr(caption_));
}

void boton_si::act() {
  tk::Game& g = game();
  guardarJuegoCalificado(g);
  g.phone().requestRating();
  playIfSoundOn(g, "snd_aceptar");
  g.destroyAll<mensaje_calificar_juego>();
  g.destroyAll<boton_no>();
  destroy();
}

// Saves the answer just as boton_si does, but asks for no rating.
void boton_no::act() {
  tk::Game& g = game();
  guardarJuegoCalificado(g);
  playIfSoundOn(g, "snd_aceptar");
  g.destroyAll<mensaje_calificar_juego>();
  g.destroyAll<boton_si>();
  destroy();
}

}  // namespace tronkel
