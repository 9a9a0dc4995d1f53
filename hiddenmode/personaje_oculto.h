// SPDX-License-Identifier: MIT
#pragma once
// The hidden mode's character: it stands in the middle, turns toward the finger and, while the
// finger is down, fires at it. The keys and a pad aim it instead, and fire with the action. Its
// five bullet kinds differ only in their look.
#include "platform/entity.h"

namespace tronkel {

class personaje_oculto : public tk::Entity {
  TK_KIND(personaje_oculto, tk::Entity)

 public:
  void onCreate() override;
  void onStep() override;
  void onDraw() override;

  int balaactual = 0;  // the bullet type it fires, 0 to 4
  int cooldown = 0;
  // Where it aims: the finger's point, or the point the keys or the pad moved from there.
  double miraX = 0, miraY = 0;
  bool miraDeTeclas = false;

  static constexpr int kEspera = 10;  // frames between two shots
};

// Every bullet of the hidden mode: it leaves toward the finger with a small spread.
class BalaOculto : public tk::Entity {
  TK_KIND(BalaOculto, tk::Entity)

 public:
  void onCreate() override;
  void onLeaveRoom() override { destroy(); }
  TK_LISTENS
  void onContact(tk::Entity& other) override;

  static constexpr double kVelocidad = 20;
  static constexpr double kDispersion = 4;  // degrees either way

 protected:
  virtual const char* spriteName() const = 0;
};

#define TK_BALA_OCULTO(Name, Sprite)                           \
  class Name : public BalaOculto {                             \
    TK_KIND(Name, BalaOculto)                                  \
                                                               \
   protected:                                                  \
    const char* spriteName() const override { return Sprite; } \
  };
TK_BALA_OCULTO(bala_oculto_1, "spr_bala_oculto_1")
TK_BALA_OCULTO(bala_oculto_2, "spr_bala_oculto_2")
TK_BALA_OCULTO(bala_oculto_3, "spr_bala_oculto_3")
TK_BALA_OCULTO(bala_oculto_4, "spr_bala_oculto_4")
TK_BALA_OCULTO(bala_oculto_5, "spr_bala_oculto_5")
#undef TK_BALA_OCULTO

// One bullet of the kind that bullet type `balaactual` fires (types 2 and 4 fire the kinds of
// each other's number).
BalaOculto& crearBalaOculto(tk::Game& g, int balaactual, double x, double y);

}  // namespace tronkel
