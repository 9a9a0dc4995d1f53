// SPDX-License-Identifier: MIT
#include "menus/menu_rooms.h"

#include "leaderboard/verificar_actualizacion.h"
#include "menus/compartir.h"
#include "menus/configuracion.h"
#include "menus/control_menu.h"
#include "menus/etiquetas.h"
#include "menus/fondo_menu.h"
#include "menus/info.h"
#include "menus/menu_botones.h"

namespace tronkel {

namespace {

// The menu: the scene behind, the title and the name along the top, the small icons top right,
// the three labels on the right, the play buttons along the bottom (the hidden and Zorvo modes
// take the left of that row when they are unlocked, the coin offer its right).
void placeMenu(tk::Game& g) {
  g.create<fondo_menu>(0, 0, 1);
  g.create<crear_tienda>(1340, 100, 0);
  g.create<info>(1490, 100, 0);
  g.create<boton_compartir>(1640, 100, 0);
  g.create<boton_sonido>(1790, 100, 0);
  g.create<configuracion>(1760, 280, 0);
  g.create<mejor_puntaje>(1380, 360, 0);
  g.create<dinero_total>(1380, 510, 0);
  g.create<mejor_puntaje_temporada>(1380, 660, 0);
  g.create<play>(1175, 850, 0);
  g.create<boton_user>(110, 990, 0);
  g.create<control_menu>(0, 0, 0);
  // Every visit to the menu asks once whether a new season has begun.
  g.create<verificar_actualizacion_puntaje>(0, 0, 0);
  g.create<verificar_actualizacion_puntaje_oculto>(0, 0, 0);
}

void placeInfo(tk::Game& g) {
  g.create<fondo_menus>(0, 0, 1);
  g.create<titulo_info>(960, 200, 0);
  g.create<instagram>(400, 560, 0);
  g.create<twitter>(680, 560, 0);
  g.create<facebook>(960, 560, 0);
  g.create<youtube>(1240, 560, 0);
  g.create<paginaweb>(1520, 560, 0);
  g.create<atras>(160, 960, 0);
  g.create<creditos_info>(960, 890, 0);
}

}  // namespace

void registerMenuRooms(tk::Game& g) {
  g.addRoom({"rm_menu", placeMenu});
  g.addRoom({"rm_info", placeInfo});
}

}  // namespace tronkel
