// SPDX-License-Identifier: MIT
#pragma once
// What a run shows without rules of its own: blood, the explosion, the score pop-ups and the
// background.
#include <memory>

#include "platform/entity.h"
#include "platform/game.h"
#include "platform/particles.h"

namespace tronkel {

class sangre : public tk::Entity {
  TK_KIND(sangre, tk::Entity)

 public:
  void onStep() override;
  void onDraw() override;

  double radio = 0;
};

// A particle type from a picture, blending, life range, size range and size change a frame.
std::shared_ptr<const tk::ParticleType> create_part_type_sprite(tk::SpriteId sprite, bool additive,
                                                                int lifeMin, int lifeMax,
                                                                double sizeMin, double sizeMax,
                                                                double sizeIncr);

// Holds the screen's particle system and the explosion's three particle types.
class control_explosion_particulas : public tk::Entity {
  TK_KIND(control_explosion_particulas, tk::Entity)

 public:
  void onCreate() override;
  void onRoomEnd() override;
  void onDraw() override;

  void emit(const std::shared_ptr<const tk::ParticleType>& type, double px, double py);

  int sistema = 0;
  std::shared_ptr<const tk::ParticleType> explosion_center_part, explosion_particle_part,
      smoke_particle_part;
};

// The explosion at a point; needs a control_explosion_particulas on the screen.
void crear_explosion(tk::Game& g, double x, double y);

class pieza_explosion : public tk::Entity {
  TK_KIND(pieza_explosion, tk::Entity)

 public:
  void onCreate() override;
  void onStep() override;
  void onDraw() override {}
};

// Score pop-ups: they fade where the points were gained, in the score's font and alignment.
class punto : public tk::Entity {
  TK_KIND(punto, tk::Entity)

 public:
  void onStep() override;
  void onDraw() override;

 protected:
  virtual const char* texto() const = 0;
};

#define TK_PUNTO(Name, Text)                            \
  class Name : public punto {                           \
    TK_KIND(Name, punto)                                \
                                                        \
   protected:                                           \
    const char* texto() const override { return Text; } \
  };
TK_PUNTO(punto1, "+1")
TK_PUNTO(punto5, "+5")
TK_PUNTO(punto50, "+50")
TK_PUNTO(punto200, "+200")
#undef TK_PUNTO

// The play screen's background, frame codigofondojuego. The screen draws it rather than an
// entity, so that the pause, which suspends every entity, leaves the field under its dimming.
void dibujar_fondo_juego(tk::Game& g);
int frame_fondo_juego(const tk::Game& g);

}  // namespace tronkel
