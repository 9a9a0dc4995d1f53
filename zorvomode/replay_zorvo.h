// SPDX-License-Identifier: MIT
#pragma once
// The Zorvo mode's after-game screen: the loss, the mode's best, play again and the way back
// to the menu; a loaded interstitial follows every run.
#include "aftergame/replay.h"
#include "menus/etiquetas.h"
#include "platform/i18n.h"

namespace tronkel {

class fondo_replay_zorvo : public tk::Entity {
  TK_KIND(fondo_replay_zorvo, tk::Entity)

 public:
  void onCreate() override;
};

class control_replay_zorvo : public tk::Entity {
  TK_KIND(control_replay_zorvo, tk::Entity)

 public:
  void onCreate() override;
  void onDraw() override;
};

class volver_jugar_zorvo : public BotonReplay {
  TK_KIND(volver_jugar_zorvo, BotonReplay)

 public:
  volver_jugar_zorvo() : BotonReplay("spr_replay", kJugarDeNuevo) {}

 protected:
  void act() override;
};

// The menu's personal-best label, reading the Zorvo best.
class mejor_puntaje_zorvo : public EtiquetaMenu {
  TK_KIND(mejor_puntaje_zorvo, EtiquetaMenu)
  const char* titulo() const override { return N_("Mejor puntaje personal"); }
  int64_t valor() const override;
  int placa() const override { return 5; }
};

}  // namespace tronkel
