// SPDX-License-Identifier: MIT
#pragma once
// The hidden mode's after-game screen: its season table, the run's result and play again; the
// menu button and the submitter are the ones of the after-game screens.
#include "aftergame/replay.h"

namespace tronkel {

class fondo_perder_juego_oculto : public tk::Entity {
  TK_KIND(fondo_perder_juego_oculto, tk::Entity)

 public:
  void onCreate() override;
  void onDraw() override;
};

class replay_juego_oculto : public BotonReplay {
  TK_KIND(replay_juego_oculto, BotonReplay)

 public:
  replay_juego_oculto() : BotonReplay("spr_replay", kJugarDeNuevo) {}

 protected:
  void act() override { volverAJugar("rm_JuegoOculto"); }
};

}  // namespace tronkel
