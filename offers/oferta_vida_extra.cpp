// SPDX-License-Identifier: MIT
#include "offers/oferta_vida_extra.h"

#include "core/globals.h"
#include "core/panel.h"
#include "core/sound.h"
#include "offers/publicidad.h"
#include "platform/ads.h"
#include "platform/canvas.h"
#include "platform/game.h"
#include "platform/input.h"

namespace tronkel {

namespace {

bool videoListo(tk::Game& g) { return g.backends().ads && g.ads().rewardedReady(); }

}  // namespace

void OfertaVidaExtra::onCreate() {
  sprite = game().assets().sprite("spr_vida_extra");
  aparecio = game().frameNumber();
  contador = 5;
  alarm[0] = 30;
}

void OfertaVidaExtra::onAlarm(int index) {
  if (index != 0) return;
  alarm[0] = 30;
  contador -= 1;
  if (contador <= 0) declinar();  // no sound for the countdown's decline
}

void OfertaVidaExtra::onHeld() {
  // The run is lost with the finger down (the character moves only then): that finger, still
  // resting where the offer came up, is no choice of the player's.
  if (!game().input().pressedAfter(aparecio)) return;
  if (videoListo(game())) game().ads().showRewarded();
}

void OfertaVidaExtra::onStep() {
  // Only a press made while the offer is up: an action held since the run counts for nothing.
  if (game().input().actionPressed() && videoListo(game())) game().ads().showRewarded();
}

void OfertaVidaExtra::onDraw() {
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

void OfertaVidaExtra::onAsync(const tk::AsyncEvent& event) {
  tk::Game& g = game();
  if (!escribirEventoVideo(g, event)) return;
  if (event.type == "opened") {
    // The countdown waits while the video covers the screen: the video's own end decides.
    alarm[0] = -1;
  } else if (event.type == "watched") {
    alVerVideo(event.amount);
    destroy();
    globals(g).AnuncioMostrado = 1;
    cargarVideoGeneral(g);
  } else if (event.type == "closed") {
    declinar();
    cargarVideoGeneral(g);
  }
}

void CerrarOferta::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_cerrar");
}

void CerrarOferta::onTap() {
  tk::Game& g = game();
  declinar();  // moves on once this handler returns
  if (const char* sonido = sonidoCierre()) playIfSoundOn(g, sonido);
}

}  // namespace tronkel
