// SPDX-License-Identifier: MIT
// The main mode's sprite table: the forty characters, the five bullet looks, the enemies, the
// pickups and power effects, the play backgrounds, the explosion's particles, the instructions,
// the pause and the extra-life offer. Sizes and contact boxes are set for fair contacts at
// 1920x1080; the painting of each picture is in the mainmode_*_art.cpp files, by subject.
#include <algorithm>
#include <functional>

#include "art/art.h"
#include "art/mainmode_shared.h"
#include "art/personajes.h"

namespace tronkel::art {

using namespace mainmode;

namespace {

using Painter = std::function<void(tk::Image&, int)>;
Painter one(void (*p)(tk::Image&)) {
  return [p](tk::Image& i, int) { p(i); };
}

}  // namespace

void registerMainModeArt(tk::Assets& a) {
  // The player's character, one frame per character of the shop.
  a.addSprite(centred("spr_personaje", 140, 140, 40, {30, 20, 110, 125}, paintCharacter));
  // The five bullet looks (bullet types 1 to 5) and the triple shot.
  const char* balas[] = {"spr_bala_1", "spr_bala_2", "spr_bala_3", "spr_bala_4", "spr_bala_5"};
  for (int b = 0; b < 5; ++b)
    a.addSprite(centred(balas[b], 48, 24, 1, {}, [b](tk::Image& i, int) { paintBalaLook(i, b); }));
  a.addSprite(centred("spr_bala_triple", 40, 20, 1, {}, one(paintBalaTriple)));
  // Enemies.
  a.addSprite(centred("spr_enemigo1", 110, 110, 1, {15, 15, 95, 95}, one(paintEnemigo1)));
  a.addSprite(centred("spr_enemigo2", 110, 110, 1, {15, 15, 95, 95}, one(paintEnemigo2)));
  a.addSprite(centred("spr_enemigo3", 110, 110, 1, {15, 15, 95, 95}, one(paintEnemigo3)));
  a.addSprite(centred("spr_balapopo", 56, 56, 1, {6, 6, 50, 50}, one(paintBalapopo)));
  a.addSprite(
      centred("spr_enemigoGrande", 220, 220, 2, {25, 25, 195, 195}, [](tk::Image& i, int f) {
        if (f == 0)
          paintGrandeBrute(i);
        else
          paintGrandeBeetle(i);
      }));
  a.addSprite(centred("spr_enemigoGrande2", 420, 420, 1, {40, 40, 380, 400}, one(paintBoss)));
  // Pickups and power effects.
  a.addSprite(centred("spr_item", 90, 90, 1, {}, one(paintItem)));
  a.addSprite(centred("spr_power_escudo", 90, 90, 1, {}, one(paintPowerEscudo)));
  a.addSprite(centred("spr_power_bomba", 90, 90, 1, {}, one(paintPowerBomba)));
  a.addSprite(centred("spr_power_meencanta", 90, 90, 1, {}, one(paintPowerMeencanta)));
  a.addSprite(
      centred("spr_power_escolta_miniatura", 90, 90, 1, {}, one(paintPowerEscoltaMiniatura)));
  a.addSprite(centred("spr_power_escudo_activado", 600, 600, 1, {}, one(paintEscudoActivado)));
  a.addSprite(
      centred("spr_power_meencanta_activado", 320, 320, 1, {}, one(paintMeencantaActivado)));
  a.addSprite(centred("spr_power_escolta", 240, 240, 1, {}, one(paintEscolta)));
  // The explosion's particles.
  a.addSprite(centred("spr_explosion_centro", 256, 256, 1, {}, one(paintExplosionCentro)));
  a.addSprite(centred("spr_chispa", 48, 48, 1, {}, one(paintChispa)));
  a.addSprite(centred("spr_humo", 96, 96, 1, {}, one(paintHumo)));
  // The play backgrounds: the default, "una calle mexicana promedio", "una calle peruana
  // promedio".
  a.addSprite({"spr_fondo_juego",
               tk::kDisplayWidth,
               tk::kDisplayHeight,
               0,
               0,
               3,
               {},
               [](tk::Image& i, int f) {
                 if (f % 3 == 1)
                   paintFondoMexico(i);
                 else if (f % 3 == 2)
                   paintFondoPeru(i);
                 else
                   paintFondoCampo(i);
               }});
  // The instructions: the gesture picture and the finger that walks the demonstration path.
  a.addSprite(centred("spr_instucciones", 700, 560, 1, {}, one(paintInstrucciones)));
  a.addSprite({"spr_dedo_instrucciones", 110, 150, 40, 10, 1, {}, one(paintDedo)});
  // The pause.
  a.addSprite(centred("spr_pausa", 120, 120, 1, {}, one(paintPausa)));
  a.addSprite(centred("spr_fondo_pausa", 900, 600, 1, {}, one(paintFondoPausa)));
  a.addSprite(centred("spr_reanudar", 260, 260, 1, {}, one(paintReanudar)));
  // The extra-life offer.
  a.addSprite(centred("spr_fondo_pundos_dobles", 1000, 700, 1, {}, one(paintFondoPuntosDobles)));
  a.addSprite(centred("spr_vida_extra", 520, 200, 1, {}, one(paintVidaExtra)));
  a.addSprite(centred("spr_cerrar", 110, 110, 1, {}, one(paintCerrar)));
}

}  // namespace tronkel::art
