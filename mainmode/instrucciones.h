// SPDX-License-Identifier: MIT
#pragma once
// The instructions overlay that opens every main-mode run; its first touch starts the run.
#include "platform/entity.h"
#include "platform/path.h"

namespace tronkel {

// The demonstration route, in screen units from its first point.
const tk::Path& path_instrucciones();

class instrucciones : public tk::Entity {
  TK_KIND(instrucciones, tk::Entity)

 public:
  void onCreate() override;
  void onStep() override;
  void onDraw() override;
};

class personaje_instrucciones : public tk::Entity {
  TK_KIND(personaje_instrucciones, tk::Entity)

 public:
  void onCreate() override;
  void onAlarm(int index) override;
};

class bala_instrucciones : public tk::Entity {
  TK_KIND(bala_instrucciones, tk::Entity)

 public:
  void onCreate() override;
};

}  // namespace tronkel
