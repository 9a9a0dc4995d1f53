// SPDX-License-Identifier: MIT
#pragma once
// The player's character of the main mode and its shots.
#include "platform/entity.h"

namespace tronkel {

class personaje : public tk::Entity {
  TK_KIND(personaje, tk::Entity)

 public:
  void onCreate() override;
  void onStep() override;
  void onDestroy() override;

  double VelocidadPersonaje = 20;
  int weapon = 0;  // 0 normal shot, 1 triple shot
  int weaponspd = 10;
  int ammo = 0;
  int cooldown = 0;
  int balanormal = 0;  // bullet type of the normal shot, 0 to 4 (bala1 ... bala5)

 private:
  void fire();
};

// The frame of the selected character (`personajeactual`, 0 to 39; anything else shows 0).
int marcoPersonaje(int personajeactual);

// The look of bullet type 0 to 4 (the selected `balaactual`), shared with the demonstration.
const char* spriteDeBala(int tipo);

// Every shot of the player: flies right with a small spread and goes when it leaves.
class disparo : public tk::Entity {
  TK_KIND(disparo, tk::Entity)

 public:
  void onCreate() override;
  void onLeaveRoom() override { destroy(); }
  TK_LISTENS
  void onContact(tk::Entity& other) override;

 protected:
  virtual bool leavesBlood() const { return false; }
  virtual const char* spriteName() const = 0;
};

// The normal shots, one kind per bullet type; they differ only in their look.
class bala : public disparo {
  TK_KIND(bala, disparo)

 protected:
  bool leavesBlood() const override { return true; }
};

#define TK_BALA(Name, Tipo)                                                \
  class Name : public bala {                                               \
    TK_KIND(Name, bala)                                                    \
                                                                           \
   protected:                                                              \
    const char* spriteName() const override { return spriteDeBala(Tipo); } \
  };
TK_BALA(bala1, 0)
TK_BALA(bala2, 1)
TK_BALA(bala3, 2)
TK_BALA(bala4, 3)
TK_BALA(bala5, 4)
#undef TK_BALA

class bala_triple : public disparo {
  TK_KIND(bala_triple, disparo)

 protected:
  const char* spriteName() const override { return "spr_bala_triple"; }
};

// The shot spread: every shot leaves at 0 degrees plus a random turn of up to 4 either way.
inline constexpr double kDispersion = 4;
inline constexpr double kVelocidadBala = 15;

}  // namespace tronkel
