// The main mode's pictures: the forty characters, the five bullet looks, the enemies, the
// pickups and power effects, the play backgrounds, the explosion's particles, the instructions,
// the pause and the extra-life offer. Sizes and contact boxes are set for fair contacts at
// 1920x1080; the painting of each picture is below the table.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include <cmath>

#include "art/art.h"
#include "art/paint.h"

namespace tronkel::art {

namespace {

// A first look for every picture: a rounded shape in its own colour, so that the screens can
// be played while the real painting is made.
void plain(tk::Image& img, Rgba c) {
  Shape body = roundRect(2, 2, img.w - 2, img.h - 2, std::min(img.w, img.h) * 0.3);
  fill(img, body, c);
  fill(img, inner(body, 3), rgba(0, 0, 0, 160));
}

tk::SpriteDef centred(const char* name, int w, int h, int frames, tk::Box bbox, Rgba c) {
  return {name, w, h, w / 2.0, h / 2.0, frames, bbox, [c](tk::Image& i, int) { plain(i, c); }};
}

}  // namespace

void registerMainModeArt(tk::Assets& a) {
  // The player's character, one frame per character of the shop.
  a.addSprite(centred("spr_personaje", 140, 140, 40, {30, 20, 110, 125}, rgba(240, 200, 60)));
  // The five bullet looks (bullet types 1 to 5) and the triple shot.
  const char* balas[] = {"spr_bala_1", "spr_bala_2", "spr_bala_3", "spr_bala_4", "spr_bala_5"};
  for (const char* b : balas) a.addSprite(centred(b, 48, 24, 1, {}, rgba(255, 240, 120)));
  a.addSprite(centred("spr_bala_triple", 40, 20, 1, {}, rgba(120, 240, 255)));
  // Enemies.
  a.addSprite(centred("spr_enemigo1", 110, 110, 1, {15, 15, 95, 95}, rgba(200, 60, 60)));
  a.addSprite(centred("spr_enemigo2", 110, 110, 1, {15, 15, 95, 95}, rgba(150, 60, 200)));
  a.addSprite(centred("spr_enemigo3", 110, 110, 1, {15, 15, 95, 95}, rgba(60, 160, 60)));
  a.addSprite(centred("spr_balapopo", 56, 56, 1, {6, 6, 50, 50}, rgba(130, 90, 40)));
  a.addSprite(centred("spr_enemigoGrande", 220, 220, 2, {25, 25, 195, 195}, rgba(200, 100, 30)));
  a.addSprite(centred("spr_enemigoGrande2", 420, 420, 1, {40, 40, 380, 400}, rgba(120, 0, 0)));
  // Pickups and power effects.
  a.addSprite(centred("spr_item", 90, 90, 1, {}, rgba(120, 240, 255)));
  a.addSprite(centred("spr_power_escudo", 90, 90, 1, {}, rgba(80, 140, 255)));
  a.addSprite(centred("spr_power_bomba", 90, 90, 1, {}, rgba(60, 60, 60)));
  a.addSprite(centred("spr_power_meencanta", 90, 90, 1, {}, rgba(255, 90, 150)));
  a.addSprite(centred("spr_power_escolta_miniatura", 90, 90, 1, {}, rgba(255, 200, 0)));
  a.addSprite(centred("spr_power_escudo_activado", 600, 600, 1, {}, rgba(80, 140, 255, 120)));
  a.addSprite(centred("spr_power_meencanta_activado", 320, 320, 1, {}, rgba(255, 90, 150, 110)));
  a.addSprite(centred("spr_power_escolta", 240, 240, 1, {}, rgba(255, 200, 0, 160)));
  // The explosion's particles.
  a.addSprite(centred("spr_explosion_centro", 256, 256, 1, {}, rgba(255, 180, 60)));
  a.addSprite(centred("spr_chispa", 48, 48, 1, {}, rgba(255, 230, 120)));
  a.addSprite(centred("spr_humo", 96, 96, 1, {}, rgba(90, 90, 90)));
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
                 Rgba sky[] = {rgba(150, 210, 250), rgba(250, 200, 120), rgba(200, 220, 240)};
                 fillAll(i, solid(sky[f % 3]));
               }});
  // The instructions: the gesture picture and the finger that walks the demonstration path.
  a.addSprite(centred("spr_instucciones", 700, 560, 1, {}, rgba(255, 255, 255, 90)));
  a.addSprite({"spr_dedo_instrucciones", 110, 150, 40, 10, 1, {}, [](tk::Image& i, int) {
                 plain(i, rgba(255, 220, 190));
               }});
  // The pause.
  a.addSprite(centred("spr_pausa", 120, 120, 1, {}, rgba(255, 255, 255)));
  a.addSprite(centred("spr_fondo_pausa", 900, 600, 1, {}, rgba(240, 240, 250)));
  a.addSprite(centred("spr_reanudar", 260, 260, 1, {}, rgba(90, 200, 90)));
  // The extra-life offer.
  a.addSprite(centred("spr_fondo_pundos_dobles", 1000, 700, 1, {}, rgba(250, 240, 200)));
  a.addSprite(centred("spr_vida_extra", 520, 200, 1, {}, rgba(60, 180, 80)));
  a.addSprite(centred("spr_cerrar", 110, 110, 1, {}, rgba(220, 60, 60)));
}

}  // namespace tronkel::art
