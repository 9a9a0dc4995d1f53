// SPDX-License-Identifier: MIT
#pragma once
// The overlay that opens every hidden-mode run: a finger that circles the character while the
// run waits, and the words that say what to do. The first touch anywhere (or the
// keys' or a pad's action) starts the run.
#include "platform/entity.h"
#include "platform/path.h"

namespace tronkel {

// The finger's route, in screen units from where the overlay stands.
const tk::Path& path_instruccion();

class tutorial : public tk::Entity {
  TK_KIND(tutorial, tk::Entity)

 public:
  void onCreate() override;
  // Back before the first touch returns to the menu: nothing has started, nothing is saved.
  void onKeyRelease(int code) override;
  void onGlobalPress() override;
  void onStep() override;
  void onDraw() override;

 private:
  void empezar();
};

}  // namespace tronkel
