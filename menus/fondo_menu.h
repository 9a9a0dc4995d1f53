// SPDX-License-Identifier: MIT
#pragma once
// The menu's backgrounds: frame 0 normally, frame 1 once the menu-background code is on.
#include "platform/entity.h"

namespace tronkel {

class fondo_menu : public tk::Entity {
  TK_KIND(fondo_menu, tk::Entity)

 public:
  void onCreate() override;
};

// The same scene behind the information screen.
class fondo_menus : public tk::Entity {
  TK_KIND(fondo_menus, tk::Entity)

 public:
  void onCreate() override;
};

// The frame the backgrounds show for the saved code.
int frame_fondo_menu(const tk::Game& g);
// Both backgrounds follow the code at once.
void cambiarFondoMenu(tk::Game& g, int codigofondomenu);

}  // namespace tronkel
