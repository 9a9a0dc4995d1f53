// SPDX-License-Identifier: MIT
#include "app/rooms.h"

#include <stdexcept>

#include "aftergame/recompensa_room.h"
#include "aftergame/replay_room.h"
#include "core/inicio_variables.h"
#include "core/screens.h"
#include "hiddenmode/hidden_rooms.h"
#include "mainmode/main_rooms.h"
#include "menus/menu_rooms.h"
#include "offers/publicidad.h"
#include "shop/tienda_rooms.h"
#include "zorvomode/zorvo_rooms.h"

namespace tronkel {

void registerRooms(tk::Game& g) {
  g.addRoom({"rm_inicio", [](tk::Game& g) {
               g.create<inicio_variables>(0, 0, 0);
               g.create<cargarPublicidad>(0, 0, 0);
             }});
  registerMenuRooms(g);
  registerMainModeRooms(g);
  registerRewardRoom(g);
  registerReplayRoom(g);
  registerShopRooms(g);
  registerZorvoRooms(g);
  registerHiddenModeRooms(g);
  // Every screen the game moves to is built: a missing one is a mistake of this function.
  for (const auto& s : allScreens())
    if (!g.hasRoom(s)) throw std::logic_error("no room registered for " + s);
}

}  // namespace tronkel
