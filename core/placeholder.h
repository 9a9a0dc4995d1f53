#pragma once
// Screens whose content is not built yet: each shows its own name and goes back to the menu on a
// tap, so the game can be walked through end to end.
#include <string>

#include "platform/game.h"

namespace tronkel {

class pantalla_provisional : public tk::Entity {
  TK_KIND(pantalla_provisional, tk::Entity)

 public:
  void onCreate() override;
  void onTap() override;
  void onDraw() override;
};

// Places a stand-in on the live room.
void placeProvisional(tk::Game& g);

}  // namespace tronkel
