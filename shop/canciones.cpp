// SPDX-License-Identifier: MIT
#include "shop/canciones.h"
#include "platform/i18n.h"

#include "core/globals.h"
#include "core/save_store.h"
#include "core/sound.h"
#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/game.h"

namespace tronkel {

namespace {
// Each title fits the tile's label in two lines.
constexpr const char* kTitulos[] = {N_("Paseo\npor el valle"), N_("Noche\nde neón"),
                                    N_("Carrera\nde píxeles"), N_("Brisa\nde la tarde")};
}  // namespace

const char* BotonCancion::titulo() const { return kTitulos[indice()]; }

void BotonCancion::onCreate() {
  sprite = game().assets().sprite("spr_boton_cancion");
  frame = indice();
}

int& BotonCancion::poseido() const { return globals(game()).cancion[size_t(numero())]; }

bool BotonCancion::elegido() const { return globals(game()).cancionactual == indice(); }

void BotonCancion::seleccionar() {
  quelm_ini_write_real(game(), kSection, "cancionactual", double(indice()));
  globals(game()).cancionactual = indice();
}

// The old song stops and the chosen one starts from its beginning. With sound off nothing
// starts, and `cancionfondo` already names the song that the sound switch will start.
void BotonCancion::sonar(const char* sonido) {
  tk::Game& g = game();
  Globals& G = globals(g);
  g.audio().stop(g.assets().sound(songName(G.cancionfondo)));
  G.cancionfondo = numero();
  if (G.sonido != 1) return;
  playIfSoundOn(g, sonido);
  g.audio().play(g.assets().sound(songName(G.cancionfondo)), true);
}

void BotonCancion::dibujarDebajo() {
  tk::Canvas& c = game().canvas();
  c.setColor(tk::kBlack);
  c.setFont(game().assets().font("ftn_tam_muy_peque"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawText(x, y + 110, tk::tr(titulo()));
}

}  // namespace tronkel
