// SPDX-License-Identifier: MIT
#include "mainmode/main_rooms.h"

#include "mainmode/efectos.h"
#include "mainmode/instrucciones.h"
#include "offers/publicidad.h"

namespace tronkel {

// Registers the play screen, which opens with just the demonstration and two helpers: the
// demonstration character is placed on the first point of its route, and the run's controller and
// real character wait for the overlay's first touch.
void registerMainModeRooms(tk::Game& g) {
  g.addRoom({.name = "rm_juego",
             .place =
                 [](tk::Game& g) {
                   g.create<control_explosion_particulas>(0, 0, 0);
                   g.create<instrucciones>(0, 0, -1);
                   const tk::PathPoint start = path_instrucciones().points().front();
                   g.create<personaje_instrucciones>(start.x, start.y, -1);
                   g.create<leer_video_bonificado>(0, 0, 0);
                 },
             .backdrop = dibujar_fondo_juego});
}

}  // namespace tronkel
