// SPDX-License-Identifier: MIT
#pragma once
// A Zorvo run: the character on its line under the finger, the waves of falling hearts and
// pacmans, and the controller that counts the score and notices the end.
#include "platform/entity.h"

namespace tronkel {

// The meadow behind the run. It draws its picture without owning it, so it is no obstacle to
// the waves, which only fall where nothing stands.
class fondo_zorvo : public tk::Entity {
  TK_KIND(fondo_zorvo, tk::Entity)

 public:
  void onDraw() override;
};

// The line the character walks on; an extra life brings it back in the middle of it.
inline constexpr double kLineaZorvo = 840;

class personaje_zorvo : public tk::Entity {
  TK_KIND(personaje_zorvo, tk::Entity)

 public:
  void onCreate() override;
  void onStep() override;
};

class control_juego_zorvo : public tk::Entity {
  TK_KIND(control_juego_zorvo, tk::Entity)

 public:
  void onCreate() override;
  void onStep() override;
  void onAlarm(int index) override;
  void onDraw() override;

  int velocidadnuevositems = 150;
  int cantidadcorazones = 3;
  int cantidadpacmans = 5;
  int mover_room = 0;

  enum Alarma { kOleada = 0, kFin = 1 };

 private:
  void oleada();
};

// What falls: a heart or a pacman, at its own speed, gone once it has left the screen.
class CaidaZorvo : public tk::Entity {
  TK_KIND(CaidaZorvo, tk::Entity)

 public:
  void onCreate() override;
  void onStep() override;
  TK_LISTENS
  void onLeaveRoom() override { destroy(); }

  int velocidadcorazon = 5;
};

class corazon_zorvo : public CaidaZorvo {
  TK_KIND(corazon_zorvo, CaidaZorvo)

 public:
  void onCreate() override;
  void onContact(tk::Entity& other) override;
};

class enemigo1_zorvo : public CaidaZorvo {
  TK_KIND(enemigo1_zorvo, CaidaZorvo)

 public:
  void onCreate() override;
  void onContact(tk::Entity& other) override;
  void onAlarm(int index) override;

  static constexpr int kAlarmaFin = 0;
};

}  // namespace tronkel
