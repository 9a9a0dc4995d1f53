// SPDX-License-Identifier: MIT
#pragma once
// The instructions that open every Zorvo run; the first touch starts the run.
#include "platform/entity.h"
#include "platform/path.h"

namespace tronkel {

// The finger's stroke along the instructions' line, from its left end.
const tk::Path& path_instrucciones_zorvo();

class instruciones_zorvo : public tk::Entity {
  TK_KIND(instruciones_zorvo, tk::Entity)

 public:
  void onCreate() override;
  // Back before the first touch returns to the menu: nothing has started, nothing is saved.
  void onKeyRelease(int code) override;
  void onStep() override;
  void onDraw() override;
};

}  // namespace tronkel
