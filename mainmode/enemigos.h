// SPDX-License-Identifier: MIT
#pragma once
// The enemies of the main mode. Every enemy ends the run when it touches the character.
#include "platform/entity.h"

namespace tronkel {

// The main mode's enemy family (the hidden mode has an enemy kind of its own, `enemigo`).
class enemigo_juego : public tk::Entity {
  TK_KIND(enemigo_juego, tk::Entity)

 public:
  void onCreate() override;
  void onLeaveRoom() override { destroy(); }
  void onAlarm(int index) override;
  TK_LISTENS
  void onContact(tk::Entity& other) override;

  static constexpr int kAlarmFin = 11;  // the end of the run after touching the character

 protected:
  // This kind's side of a contact with a shot or a power effect.
  virtual void hitByShot(tk::Entity& /*shot*/) {}
  virtual void hitByPower(tk::Entity& /*power*/) {}
  virtual bool hurtByPower() const { return false; }
  // Blood where it stood when destroyed on the screen.
  void bleed();

 private:
  void touchPersonaje();
};

// Small enemies die from one shot.
class enemigo2 : public enemigo_juego {
  TK_KIND(enemigo2, enemigo_juego)

 public:
  void onCreate() override;
  void onDestroy() override { bleed(); }

 protected:
  void hitByShot(tk::Entity& shot) override;
  void hitByPower(tk::Entity& power) override;
  bool hurtByPower() const override { return true; }
};

class enemigo1 : public enemigo_juego {
  TK_KIND(enemigo1, enemigo_juego)

 public:
  void onCreate() override;

 protected:
  void hitByShot(tk::Entity& shot) override;
};

class enemigo3 : public enemigo1 {
  TK_KIND(enemigo3, enemigo1)

 public:
  void onCreate() override;
  void onStep() override { angle += giro; }

  double giro = 0;  // turn of its picture per frame
};

// The homing projectile of the big enemies.
class balapopo : public enemigo_juego {
  TK_KIND(balapopo, enemigo_juego)

 public:
  void onCreate() override;
  void onStep() override;
  void onDestroy() override { bleed(); }

 protected:
  void hitByShot(tk::Entity& shot) override;
  void hitByPower(tk::Entity& power) override;
  bool hurtByPower() const override { return true; }
};

// The big enemies take several shots (the shot lowers hp) and drop balapopo on the right side.
class enemigo_grande : public enemigo_juego {
  TK_KIND(enemigo_grande, enemigo_juego)

 public:
  void onStep() override;
  void onAlarm(int index) override;
  void onDestroy() override { bleed(); }

  int hp = 1;
  double velocidad = 0;

  static constexpr int kAlarmBala = 0;

 protected:
  void hitByPower(tk::Entity& power) override;
  bool hurtByPower() const override { return true; }
  virtual void killed() = 0;  // its pop-up and points
};

class enemigoGrande : public enemigo_grande {
  TK_KIND(enemigoGrande, enemigo_grande)

 public:
  void onCreate() override;

 protected:
  void killed() override;
};

class enemigoGrande2 : public enemigo_grande {
  TK_KIND(enemigoGrande2, enemigo_grande)

 public:
  void onCreate() override;
  void onAlarm(int index) override;
  void onDraw() override;

  int hp2 = 90;  // the starting hit points, for the health bar

  static constexpr int kAlarmSuministro = 1;

 protected:
  void killed() override;
};

}  // namespace tronkel
