// SPDX-License-Identifier: MIT
#pragma once
// One hidden-mode run: the controller sends waves into the side bands and shows the score; the
// enemies close in on the character, and the first to reach it ends the run or puts up the offer.
#include "platform/entity.h"

namespace tronkel {

class control_juego_oculto : public tk::Entity {
  TK_KIND(control_juego_oculto, tk::Entity)

 public:
  void onCreate() override;
  void onAlarm(int index) override;
  void onDraw() override;

  int oleada = 0;  // attempts of the next wave

  static constexpr int kOleada = 0;  // the wave timer

 private:
  void intentarEnemigo();
};

class enemigo : public tk::Entity {
  TK_KIND(enemigo, tk::Entity)

 public:
  void onCreate() override;
  void onStep() override;
  void onAlarm(int index) override;
  void onDraw() override;
  TK_LISTENS
  void onContact(tk::Entity& other) override;

  static constexpr int kAlarmFin = 0;  // the end of the run after reaching the character
  static constexpr double kVelocidad = 2.5;
  // A new enemy starts farther than this from the character, looking for such a place at most
  // kIntentos times; failing that it takes the farthest place it found.
  static constexpr double kLejania = 800;
  static constexpr int kIntentos = 100;

 private:
  void alejarse();
  void tocarPersonaje();
};

// Saves the run's points (the two hidden bests and the coin balance) in one opening of the save
// file, then leaves for the hidden mode's after-game screen, whatever the score.
void guardar_resultado_juego_oculto(tk::Game& g);

}  // namespace tronkel
