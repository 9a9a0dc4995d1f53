/*
 * Offers a lost run another life for a rewarded video while a countdown runs. The offer asks for
 * the video while it is held and learns the outcome from async events: watched puts the character
 * and the pause control back into play, closed ends the run. The countdown and the close button
 * end it too, and all of these ends go through guardar_resultado_juego.
 */
#include "aftergame/vida_extra.h"

#include "aftergame/publicidad.h"
#include "core/globals.h"
#include "core/panel.h"
#include "core/sound.h"
#include "mainmode/control_juego.h"
#include "mainmode/enemigos.h"
#include "mainmode/personaje.h"
#include "mainmode/resultado.h"
#include "menus/pausa.h"
#include "platform/ads.h"
#include "platform/canvas.h"
#include "platform/game.h"

namespace tronkel {

namespace {

// The backend test comes first, so g.ads() is reached only when there is a backend.
bool videoListo(tk::Game& g) { return g.backends().ads && g.ads().rewardedReady(); }

}  // namespace

void boton_vida_extra::onCreate() {
  sprite = game().assets().sprite("spr_vida_extra");
  // Five ticks of 30 frames: 5 is shown first, and the offer lapses at 0, 150 frames on.
  contador = 5;
  alarm[0] = 30;
}

void boton_vida_extra::onAlarm(int index) {
  if (index != 0) return;
  alarm[0] = 30;
  contador -= 1;
  if (contador <= 0) declinar();  // no sound for the countdown's decline
}

// Only asks for the video: the countdown keeps running until the opened event stops it.
void boton_vida_extra::onHeld() {
  if (videoListo(game())) game().ads().showRewarded();
}

void boton_vida_extra::onDraw() {
  tk::Game& g = game();
  tk::Canvas& c = g.canvas();
  drawDimming(g);
  c.drawSprite(g.assets().sprite("spr_fondo_pundos_dobles"), 0, 960, 540);
  c.setFont(g.assets().font("ftn_puntaje"));
  c.setColor(tk::kBlack);
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawText(960, 540 - 100, std::to_string(contador));
  drawSelf();
  c.setColor(tk::kWhite);
}

void boton_vida_extra::onAsync(const tk::AsyncEvent& event) {
  tk::Game& g = game();
  if (!escribirEventoVideo(g, event)) return;
  if (event.type == "opened") {
    // The countdown waits while the video covers the screen: the video's own end decides.
    alarm[0] = -1;
  } else if (event.type == "watched") {
    if (event.amount == 1) g.destroyAll<enemigoGrande2>();
    g.destroyAll<balapopo>();
    g.destroyAll<cerrar_dobles_puntos>();
    // Frozen in the step that removed the character, the controller never saw the run end.
    g.activateAll<control_juego>();
    g.create<personaje>(400, 540, -1);
    g.create<control_pausa>(1760, 140, -1);
    // Gone before the closed of the same video, which would otherwise save the run just brought
    // back as finished.
    destroy();
    globals(g).AnuncioMostrado = 1;
    cargarVideoGeneral(g);
  } else if (event.type == "closed") {
    // Reached when no watched came first: the same end as a decline.
    guardar_resultado_juego(g);
    cargarVideoGeneral(g);
  }
}

void boton_vida_extra::declinar() { guardar_resultado_juego(game()); }

void cerrar_dobles_puntos::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_cerrar");
}

void cerrar_dobles_puntos::onTap() {
  tk::Game& g = game();
  guardar_resultado_juego(g);  // moves on once this handler returns
  playIfSoundOn(g, "snd_aceptar");
}

}  // namespace tronkel
