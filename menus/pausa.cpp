// SPDX-License-Identifier: MIT
#include "menus/pausa.h"

#include "core/panel.h"
#include "core/sound.h"
#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/game.h"
#include "platform/i18n.h"

namespace tronkel {

namespace {

void reanudar(tk::Game& g) {
  g.activateAll();
  if (g.backends().audio) g.audio().resumeAll();
}

}  // namespace

void control_pausa::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_pausa");
  // Wherever it is created, the pause button stands above every play object (the enemies,
  // shots and pop-ups down to -3), so nothing flies over it; the extra-life offer (-5) is the
  // only thing above, and it comes when the button is gone.
  depth = -4;
}

void control_pausa::onTap() {
  tk::Game& g = game();
  if (g.exists<sys_pausa>()) return;
  setScale(restingScale());  // suspended before the lift would restore it
  g.create<sys_pausa>(0, 0, -1);
  g.create<reanudad_juego>(960, 540, -2);
  // After the pause, so that the tap is heard rather than paused with the rest.
  playIfSoundOn(g, "snd_aceptar");
}

void control_pausa::onKeyRelease(int code) {
  if (code != tk::kKeyBack || game().exists<sys_pausa>()) return;
  game().create<sys_pausa>(0, 0, -1);
}

void sys_pausa::onCreate() {
  tk::Game& g = game();
  if (g.backends().audio) g.audio().pauseAll();
  g.deactivateAllExcept({this});
}

void sys_pausa::onDraw() {
  tk::Game& g = game();
  tk::Canvas& c = g.canvas();
  drawDimming(g);
  c.drawSprite(g.assets().sprite("spr_fondo_pausa"), 0, 960, 540);
  c.setColor(tk::kBlack);
  c.setFont(g.assets().font("ftn_tam_normal"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawText(960, 540 - 200, _("JUEGO EN PAUSA"));
  // Paused by Back there is no resume button: say how to go on.
  if (!g.exists<reanudad_juego>()) {
    c.setFont(g.assets().font("ftn_tam_minimo"));
    c.drawText(
        960, 540 - 130,
        tk::fill(_("Pulsa {tecla} para continuar"), {{"tecla", tk::tr(g.input().backKeyName)}}));
  }
}

void sys_pausa::onKeyRelease(int code) {
  if (code != tk::kKeyBack) return;
  tk::Game& g = game();
  reanudar(g);
  g.destroyAll<reanudad_juego>();
  destroy();
}

void reanudad_juego::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_reanudar");
}

void reanudad_juego::onTap() {
  tk::Game& g = game();
  reanudar(g);
  g.destroyAll<sys_pausa>();
  destroy();
  playIfSoundOn(g, "snd_aceptar");  // after the sounds are back, so it is not resumed twice
}

}  // namespace tronkel
