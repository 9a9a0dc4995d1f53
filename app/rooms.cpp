#include "app/rooms.h"

#include "core/inicio_variables.h"
#include "core/placeholder.h"
#include "core/screens.h"

namespace tronkel {

void registerRooms(tk::Game& g) {
  g.addRoom({"rm_inicio", [](tk::Game& g) { g.create<inicio_variables>(0, 0, 0); }});
  g.addRoom({"rm_menu", [](tk::Game& g) {
               std::vector<std::string> others;
               for (const auto& s : allScreens())
                 if (s != "rm_inicio" && s != "rm_menu") others.push_back(s);
               placeProvisionalMenu(g, others);
             }});
  for (const auto& s : allScreens())
    if (!g.hasRoom(s)) g.addRoom({s, placeProvisional});
}

}  // namespace tronkel
