#pragma once
// Screens whose content is not built yet: each shows its own name and goes back to the menu on a
// tap, so the game can be walked through end to end. The menu's stand-in lists every screen.
#include <string>

#include "core/button.h"
#include "platform/game.h"

namespace tronkel {

class pantalla_provisional : public tk::Entity {
  TK_KIND(pantalla_provisional, tk::Entity)

 public:
  void onCreate() override;
  void onTap() override;
  void onDraw() override;
};

// A button of the menu's stand-in that leads to one screen.
class enlace_provisional : public Button {
  TK_KIND(enlace_provisional, Button)

 public:
  explicit enlace_provisional(std::string room) : room_(std::move(room)) {}
  void onCreate() override;
  void onDraw() override;
  const std::string& room() const { return room_; }

 protected:
  void act() override;

 private:
  std::string room_;
};

// Places a stand-in on the live room (the menu's lists the given screens).
void placeProvisional(tk::Game& g);
void placeProvisionalMenu(tk::Game& g, const std::vector<std::string>& rooms);

}  // namespace tronkel
