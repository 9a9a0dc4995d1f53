#include "menus/menu_rooms.h"

#include "core/placeholder.h"
#include "core/screens.h"

namespace tronkel {

void registerMenuRooms(tk::Game& g) {
  g.addRoom({"rm_menu", [](tk::Game& g) {
               std::vector<std::string> others;
               for (const auto& s : allScreens())
                 if (s != "rm_inicio" && s != "rm_menu") others.push_back(s);
               placeProvisionalMenu(g, others);
             }});
}

}  // namespace tronkel
