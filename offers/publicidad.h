// SPDX-License-Identifier: MIT
#pragma once
// The advertising service as the game sets it up and keeps a rewarded video loaded.
#include "platform/entity.h"

namespace tronkel {

// Stands on the first screen: sets the service up once, at game start.
class cargarPublicidad : public tk::Entity {
  TK_KIND(cargarPublicidad, tk::Entity)

 public:
  void onCreate() override;
  void onDraw() override {}
};

// Reloads the general rewarded video whenever a load fails.
class leer_video_bonificado : public tk::Entity {
  TK_KIND(leer_video_bonificado, tk::Entity)

 public:
  void onCreate() override;
  void onAsync(const tk::AsyncEvent& event) override;
  void onDraw() override {}

  std::string rewarded_id;
};

// The diagnostic lines of a rewarded video's events, for the offers that listen to them; false
// for the kinds that have none.
bool escribirEventoVideo(tk::Game& g, const tk::AsyncEvent& event);

// Loads a rewarded video of the general unit, as every offer does after its video.
void cargarVideoGeneral(tk::Game& g);

}  // namespace tronkel
