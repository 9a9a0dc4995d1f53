// SPDX-License-Identifier: MIT
// The shop's pictures: the backdrop of the three pages, the character tiles (one frame per
// character, drawn on a tile), the price tag, the selection markers, the purchase overlay, the
// not-enough-coins panel, the title plate, the arrow, the exit button, the bullet tile and the
// song tiles.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include <cmath>

#include "art/art.h"
#include "art/paint.h"

namespace tronkel::art {

namespace {

const Rgba kGold = rgba(255, 206, 60), kGoldDark = rgba(190, 120, 20),
           kSelected = rgba(90, 230, 110);

// --- the backdrop -------------------------------------------------------------------------------

// A shop front: a striped awning with a scalloped edge along the top, a wall of soft diamonds in
// evening blue, and a glow in the middle where the goods stand.
void paintBackdrop(tk::Image& img) {
  const double W = img.w, H = img.h;
  Paint wall = vertical(0, rgba(40, 70, 150), H, rgba(18, 24, 70));
  fillAll(img, [&](double x, double y) {
    double u = std::fmod(x + y + 4000, 160.0) / 160, v = std::fmod(x - y + 4000, 160.0) / 160;
    double diamond = std::abs(u - 0.5) + std::abs(v - 0.5) < 0.45 ? 1 : 0;
    return mix(wall(x, y), rgba(255, 255, 255), 0.035 * diamond);
  });
  glow(img, ellipse(W / 2, H * 0.56, 760, 330), rgba(120, 170, 255, 50), 260);
  // The counter's edge along the bottom.
  fill(img, rect(0, H - 70, W, H), vertical(H - 70, rgba(150, 90, 50), H, rgba(90, 50, 26)));
  fill(img, rect(0, H - 70, W, H - 62), rgba(230, 170, 100));
  // The awning: red and cream stripes, each ending in a half circle.
  const double stripe = 120, depth = 64;
  for (int k = 0; k * stripe < W; ++k) {
    double x0 = k * stripe, x1 = x0 + stripe;
    Rgba c = k % 2 ? rgba(250, 240, 220) : rgba(220, 50, 60);
    Shape s = unite(rect(x0, 0, x1, depth), circle((x0 + x1) / 2, depth, stripe / 2));
    fill(img, offset(s, 0, 6), rgba(0, 0, 0, 70));
    fill(img, s, vertical(0, c, depth + stripe / 2, mix(c, rgba(0, 0, 0), 0.2)));
  }
  fill(img, rect(0, 0, W, 14), rgba(120, 20, 30));
}

// --- the tiles ----------------------------------------------------------------------------------

// A rounded tile with a light face and a soft spotlight where the goods stand.
Shape tileBody(tk::Image& img, Rgba top, Rgba bottom, double radius = 30) {
  const double W = img.w, H = img.h;
  Shape body = roundRect(8, 8, W - 8, H - 12, radius);
  glow(img, offset(body, 0, 6), rgba(0, 0, 0, 120), 6);
  fill(img, body, vertical(8, top, H - 12, bottom));
  glow(img, ellipse(W / 2, H * 0.5, W * 0.28, H * 0.22), rgba(255, 255, 255, 70), W * 0.16);
  fill(img, intersect(body, rect(0, 0, W, H * 0.36)), rgba(255, 255, 255, 40));
  fill(img, inner(body, 5), rgba(255, 255, 255, 220));
  return body;
}

// Frame k: character k standing on its tile.
void paintCharacterTile(tk::Image& img, int frame, const tk::SpriteDef& character) {
  const double W = img.w, H = img.h;
  tileBody(img, rgba(200, 226, 255), rgba(120, 160, 230));
  fill(img, ellipse(W / 2, H - 34, W * 0.3, 10), rgba(30, 50, 110, 90));
  tk::Image figure(character.w, character.h);
  character.paint(figure, frame);
  blit(img, figure, int((W - character.w) / 2), int(H - 24 - character.h));
}

void paintBulletTile(tk::Image& img) {
  const double W = img.w, H = img.h;
  tileBody(img, rgba(80, 90, 130), rgba(30, 34, 60));
  // A target's rings behind the bullet.
  for (int r = 3; r >= 1; --r)
    fill(img, outline(circle(W / 2, H / 2 - 2, r * 22.0), 3), rgba(255, 255, 255, 40));
}

// A record sleeve: frame s carries song s's colours, a vinyl disc with its label and a note; the
// lower part is a white card for the title.
void paintSongTile(tk::Image& img, int frame) {
  const Rgba tops[] = {rgba(255, 200, 90), rgba(150, 100, 240), rgba(90, 220, 160),
                       rgba(250, 150, 190)};
  const Rgba bottoms[] = {rgba(240, 120, 40), rgba(60, 30, 140), rgba(20, 140, 120),
                          rgba(200, 80, 140)};
  const double W = img.w, H = img.h;
  Shape body = tileBody(img, tops[frame % 4], bottoms[frame % 4], 36);
  const double cx = W / 2, cy = H * 0.36, r = W * 0.34;
  glow(img, circle(cx, cy, r), rgba(0, 0, 0, 90), 10);
  fill(img, circle(cx, cy, r), rgba(24, 24, 30));
  for (int g = 1; g <= 4; ++g)
    fill(img, outline(circle(cx, cy, r * (0.45 + g * 0.12)), 1.5), rgba(255, 255, 255, 30));
  fill(img, intersect(circle(cx, cy, r), polygon({{cx, cy}, {cx + r, cy - r}, {cx + r, cy - 20}})),
       rgba(255, 255, 255, 30));
  fill(img, circle(cx, cy, r * 0.36), tops[frame % 4]);
  fill(img, circle(cx, cy, 6), rgba(24, 24, 30));
  // A note beside the disc.
  const double nx = W - 60, ny = cy + r * 0.7;
  fill(img, ellipse(nx - 10, ny, 14, 10), rgba(255, 255, 255));
  fill(img, rect(nx + 1, ny - 56, nx + 6, ny), rgba(255, 255, 255));
  fill(img, polygon({{nx + 6, ny - 56}, {nx + 26, ny - 40}, {nx + 26, ny - 30}, {nx + 6, ny - 44}}),
       rgba(255, 255, 255));
  // The title card.
  Shape card = intersect(body, roundRect(28, H * 0.66, W - 28, H - 34, 18));
  fill(img, card, rgba(255, 255, 250));
  fill(img, inner(card, 3), withAlpha(bottoms[frame % 4], 0.7));
}

// The price tag: a green ticket with a punched hole and a gold rim, for white figures.
void paintTag(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape tag = roundRect(4, 4, W - 4, H - 8, (H - 12) / 2);
  glow(img, offset(tag, 0, 4), rgba(0, 0, 0, 110), 4);
  fill(img, tag, vertical(4, rgba(60, 170, 80), H - 8, rgba(20, 110, 40)));
  fill(img, intersect(tag, rect(0, 0, W, H * 0.4)), rgba(255, 255, 255, 40));
  fill(img, inner(tag, 3), kGold);
  fill(img, circle(18, H / 2 - 2, 5), rgba(10, 60, 20));
}

// The selection marker: a glowing green frame round the tile with a tick badge in its corner.
void paintMarker(tk::Image& img, double radius) {
  const double W = img.w, H = img.h;
  Shape frame = roundRect(8, 8, W - 8, H - 12, radius);
  glow(img, outline(frame, 6), withAlpha(kSelected, 0.6), 10);
  fill(img, outline(frame, 9), kSelected);
  fill(img, outline(frame, 3), rgba(255, 255, 255, 230));
  const double bx = W - 30, by = 30;
  fill(img, circle(bx, by + 3, 24), rgba(0, 60, 10, 140));
  fill(img, circle(bx, by, 24), vertical(by - 24, rgba(140, 250, 140), by + 24, rgba(30, 160, 50)));
  fill(img, inner(circle(bx, by, 24), 3), rgba(255, 255, 255));
  fill(img, capsule({bx - 11, by + 1}, {bx - 3, by + 9}, 6), rgba(255, 255, 255));
  fill(img, capsule({bx - 3, by + 9}, {bx + 11, by - 8}, 6), rgba(255, 255, 255));
}

// The purchase overlay, drawn at half opacity over what is not owned yet: a veil that dims the
// goods, which stay in view, and a big padlock in the lower right corner.
void paintForSale(tk::Image& img) {
  const double W = img.w, H = img.h, s = W / 176.0;
  fill(img, roundRect(8, 8, W - 8, H - 12, 30 * s), rgba(10, 14, 40, 190));
  const double cx = W - 46 * s, cy = H - 58 * s;
  Shape shackle =
      intersect(outline(roundRect(cx - 19 * s, cy - 44 * s, cx + 19 * s, cy, 19 * s), 9 * s),
                rect(0, 0, W, cy - 3 * s));
  Shape body = roundRect(cx - 30 * s, cy - 10 * s, cx + 30 * s, cy + 34 * s, 8 * s);
  glow(img, unite(shackle, body), rgba(0, 0, 0, 200), 5 * s);
  fill(img, shackle, rgba(235, 240, 250));
  fill(img, body, vertical(cy - 10 * s, rgba(255, 230, 120), cy + 34 * s, rgba(230, 160, 30)));
  fill(img, inner(body, 3 * s), rgba(255, 255, 255));
  fill(img, circle(cx, cy + 8 * s, 7 * s), rgba(80, 40, 0));
  fill(img, rect(cx - 3 * s, cy + 8 * s, cx + 3 * s, cy + 24 * s), rgba(80, 40, 0));
}

// --- panels, plates and buttons -----------------------------------------------------------------

// The not-enough-coins panel: a pale card with a red header strip and an empty purse in a
// circle on the left; the words go in the middle.
void paintMessage(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape panel = roundRect(10, 10, W - 10, H - 16, 40);
  glow(img, offset(panel, 0, 8), rgba(0, 0, 0, 120), 12);
  fill(img, panel, vertical(10, rgba(255, 252, 244), H - 16, rgba(240, 228, 210)));
  fill(img, intersect(panel, rect(0, 0, W, 46)), rgba(230, 60, 60));
  fill(img, inner(panel, 7), rgba(200, 50, 50));
  const double cx = 90, cy = H / 2 + 14;
  fill(img, circle(cx, cy, 52), rgba(255, 230, 230));
  fill(img, inner(circle(cx, cy, 52), 4), rgba(200, 50, 50));
  // An empty purse with a coin falling short of it.
  fill(img, roundRect(cx - 30, cy - 8, cx + 30, cy + 32, 12), rgba(150, 90, 50));
  fill(img, outline(ellipse(cx, cy - 10, 18, 12), 5), rgba(120, 70, 40));
  fill(img, circle(cx + 26, cy - 30, 11), kGold);
  fill(img, outline(circle(cx + 26, cy - 30, 11), 2), kGoldDark);
}

// The page title's plate: a cream board hanging from two cords.
void paintTitlePlate(tk::Image& img) {
  const double W = img.w, H = img.h;
  Shape plate = roundRect(8, 20, W - 8, H - 14, 28);
  for (double cx : {70.0, W - 70}) fill(img, capsule({cx, 0}, {cx, 30}, 5), rgba(90, 50, 20));
  glow(img, offset(plate, 0, 6), rgba(0, 0, 0, 120), 8);
  fill(img, plate, vertical(20, rgba(255, 250, 230), H - 14, rgba(240, 214, 160)));
  fill(img, inner(plate, 6), rgba(200, 130, 40));
  fill(img, outline(roundRect(24, 34, W - 24, H - 28, 18), 2), rgba(200, 130, 40, 120));
  for (double cx : {70.0, W - 70}) fill(img, circle(cx, 34, 6), rgba(120, 70, 20));
}

// The arrow between the pages, pointing right (the left ones are mirrored).
void paintArrow(tk::Image& img) {
  const double W = img.w, H = img.h, cx = W / 2, cy = H / 2 - 3;
  Shape disc = circle(cx, cy, W / 2 - 10);
  glow(img, offset(disc, 0, 5), rgba(0, 0, 0, 110), 6);
  fill(img, disc, vertical(cy - W / 2, rgba(255, 210, 80), cy + W / 2, rgba(240, 130, 20)));
  fill(img, intersect(disc, ellipse(cx, cy - W * 0.22, W * 0.32, W * 0.18)),
       rgba(255, 255, 255, 60));
  fill(img, inner(disc, 5), rgba(255, 255, 255, 220));
  Shape arrow = unite(triangle({cx + W * 0.3, cy}, {cx, cy - H * 0.27}, {cx, cy + H * 0.27}),
                      roundRect(cx - W * 0.28, cy - H * 0.1, cx + 4, cy + H * 0.1, 5));
  fill(img, offset(arrow, 0, 3), rgba(150, 60, 0, 140));
  fill(img, arrow, rgba(255, 255, 255));
}

// The exit: a red round button with a house, the way back to the menu.
void paintExit(tk::Image& img) {
  const double W = img.w, cx = W / 2, cy = W / 2 - 3;
  Shape disc = circle(cx, cy, W / 2 - 10);
  glow(img, offset(disc, 0, 5), rgba(0, 0, 0, 110), 6);
  fill(img, disc, vertical(cy - W / 2, rgba(250, 110, 110), cy + W / 2, rgba(190, 30, 40)));
  fill(img, inner(disc, 5), rgba(255, 255, 255, 220));
  const double s = W / 130.0;
  Shape roof = triangle({cx - 36 * s, cy - 2 * s}, {cx, cy - 34 * s}, {cx + 36 * s, cy - 2 * s});
  Shape walls = rect(cx - 25 * s, cy - 6 * s, cx + 25 * s, cy + 30 * s);
  Shape door = roundRect(cx - 8 * s, cy + 8 * s, cx + 8 * s, cy + 30 * s, 3 * s);
  fill(img, subtract(unite(roof, walls), door), rgba(255, 255, 255));
}

}  // namespace

void registerShopArt(tk::Assets& a) {
  a.addSprite({"spr_fondo_tienda",
               tk::kDisplayWidth,
               tk::kDisplayHeight,
               0,
               0,
               1,
               {},
               [](tk::Image& i, int) { paintBackdrop(i); }});
  // The character tiles borrow the characters' own painting, so the shop shows exactly the
  // figure that the run draws.
  const tk::SpriteDef character = a.spriteDef(a.sprite("spr_personaje"));
  a.addSprite(centred("spr_item_personaje", 176, 176, character.frames,
                      [character](tk::Image& i, int f) { paintCharacterTile(i, f, character); }));
  a.addSprite(centred("spr_costo_personaje", 150, 50, 1, [](tk::Image& i, int) { paintTag(i); }));
  a.addSprite(centred("spr_seleccion_personaje", 176, 176, 1,
                      [](tk::Image& i, int) { paintMarker(i, 30); }));
  a.addSprite(centred("spr_item_comprar", 176, 176, 1, [](tk::Image& i, int) { paintForSale(i); }));
  a.addSprite(
      centred("spr_mensaje_compra", 820, 300, 1, [](tk::Image& i, int) { paintMessage(i); }));
  a.addSprite(
      centred("spr_titulo_tienda", 520, 130, 1, [](tk::Image& i, int) { paintTitlePlate(i); }));
  a.addSprite(centred("spr_flecha_tienda", 150, 150, 1, [](tk::Image& i, int) { paintArrow(i); }));
  a.addSprite(centred("spr_salir_tienda", 130, 130, 1, [](tk::Image& i, int) { paintExit(i); }));
  a.addSprite(
      centred("spr_boton_bala", 176, 176, 1, [](tk::Image& i, int) { paintBulletTile(i); }));
  a.addSprite(
      centred("spr_seleccion_arma", 176, 176, 1, [](tk::Image& i, int) { paintMarker(i, 30); }));
  a.addSprite(centred("spr_boton_cancion", 300, 440, 4, paintSongTile));
  a.addSprite(centred("spr_seleccion_canciones", 300, 440, 1,
                      [](tk::Image& i, int) { paintMarker(i, 36); }));
}

}  // namespace tronkel::art
