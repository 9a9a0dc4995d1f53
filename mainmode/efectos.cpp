// SPDX-License-Identifier: MIT
#include "mainmode/efectos.h"

#include "core/globals.h"
#include "platform/canvas.h"
#include "platform/game.h"

namespace tronkel {

// --- blood --------------------------------------------------------------------------------

void sangre::onStep() {
  radio += 2;
  if (radio >= 40) destroy();
}

void sangre::onDraw() {
  tk::Canvas& c = game().canvas();
  c.setColor({255, 0, 0});
  c.setAlpha(0.5);
  c.drawCircle(x, y, radio);
  c.setAlpha(1);
}

// --- the explosion ------------------------------------------------------------------------

std::shared_ptr<const tk::ParticleType> create_part_type_sprite(tk::SpriteId sprite, bool additive,
                                                                int lifeMin, int lifeMax,
                                                                double sizeMin, double sizeMax,
                                                                double sizeIncr) {
  auto t = std::make_shared<tk::ParticleType>();
  t->sprite = sprite;
  t->additive = additive;
  t->lifeMin = lifeMin;
  t->lifeMax = lifeMax;
  t->sizeMin = sizeMin;
  t->sizeMax = sizeMax;
  t->sizeIncr = sizeIncr;
  t->alphaStart = 0.75;
  t->alphaEnd = 0;
  return t;
}

void control_explosion_particulas::onCreate() {
  const tk::Assets& a = game().assets();
  // Frozen with the rest of the screen while it is paused.
  sistema = game().createParticleSystem(-10, this);
  explosion_center_part =
      create_part_type_sprite(a.sprite("spr_explosion_centro"), false, 30, 30, 0.6, 0.8, -0.001);
  explosion_particle_part =
      create_part_type_sprite(a.sprite("spr_chispa"), false, 15, 20, 0.5, 1, -0.01);
  smoke_particle_part = create_part_type_sprite(a.sprite("spr_humo"), false, 15, 15, 0.5, 1, -0.1);
}

void control_explosion_particulas::onRoomEnd() {
  game().destroyParticleSystem(sistema);
  explosion_center_part.reset();
  explosion_particle_part.reset();
  smoke_particle_part.reset();
}

void control_explosion_particulas::onDraw() {
  // The particles are drawn at any angle: a canvas that keeps turned pictures makes them now,
  // while the run begins, and not in the frames of the first death.
  tk::Canvas& c = game().canvas();
  for (const auto* t : {&explosion_center_part, &explosion_particle_part, &smoke_particle_part})
    if (*t) c.turnAhead((*t)->sprite);
}

void control_explosion_particulas::emit(const std::shared_ptr<const tk::ParticleType>& type,
                                        double px, double py) {
  if (tk::ParticleSystem* ps = game().particleSystem(sistema))
    ps->emit(type, px, py, 1, game().random());
}

void crear_explosion(tk::Game& g, double x, double y) {
  tk::Random& r = g.random();
  for (int i = 0; i < 20; ++i)
    g.create<pieza_explosion>(x - 150 + double(r.range(0, 150)), y - 150 + double(r.range(0, 150)),
                              -10);
  double ex = x - 150 + double(r.range(0, 150)), ey = y - 150 + double(r.range(0, 150));
  if (auto* c = g.first<control_explosion_particulas>()) {
    c->emit(c->explosion_center_part, ex, ey);
    c->emit(c->explosion_center_part, ex, ey);
  }
}

void pieza_explosion::onCreate() {
  tk::Random& r = game().random();
  speed = r.real(1, 5);
  friction = 0.25;
  direction = r.real(0, 360);
}

void pieza_explosion::onStep() {
  tk::Game& g = game();
  if (auto* c = g.first<control_explosion_particulas>()) {
    tk::Random& r = g.random();
    c->emit(c->explosion_particle_part, x + r.real(-75, 75), y + r.real(-75, 75));
    c->emit(c->smoke_particle_part, x + r.real(-75, 75), y + r.real(-75, 75));
  }
  if (speed <= 0) destroy();
}

// --- score pop-ups ------------------------------------------------------------------------

void punto::onStep() {
  alpha -= 0.05;
  // Floating steps of 0.05 land a hair above 0 on the 20th frame.
  if (alpha <= 1e-9) destroy();
}

void punto::onDraw() {
  // The font and alignment are those the run's controller left for its score.
  tk::Canvas& c = game().canvas();
  c.setColor({109, 192, 110});
  c.setAlpha(alpha);
  // A dark rim, fading with it, so that the pale green reads on the sky, the street and blood.
  c.drawTextOutlined(x, y, texto(), {20, 40, 20}, 3);
  c.setAlpha(1);  // the next drawer of text expects it opaque
}

// --- background ---------------------------------------------------------------------------

int frame_fondo_juego(const tk::Game& g) {
  int codigo = globals(g).codigofondojuego;
  return codigo >= 0 && codigo <= 2 ? codigo : 0;
}

void dibujar_fondo_juego(tk::Game& g) {
  g.canvas().drawSprite(g.assets().sprite("spr_fondo_juego"), frame_fondo_juego(g), 0, 0);
}

}  // namespace tronkel
