// SPDX-License-Identifier: MIT
#include "shop/tienda_rooms.h"

#include "menus/etiquetas.h"
#include "platform/canvas.h"
#include "shop/balas.h"
#include "shop/canciones.h"
#include "shop/coll_vertical.h"
#include "shop/items.h"
#include "shop/navegacion.h"

namespace tronkel {

void fondo_tienda::onCreate() { sprite = game().assets().sprite("spr_fondo_tienda"); }

void fondo_tienda::onDraw() {
  game().canvas().drawSprite(sprite, 0, game().viewX(), game().viewY());
}

namespace {

// The arrows stand in the middle of the sides, the exit at the top left; the tiles keep clear of
// all three so that no tap lands on two of them.
constexpr double kIzquierda = 110, kDerecha = 1810, kMedio = 540;

// What every page has: the backdrop, its title, the balance beside it and the exit.
template <class Titulo>
void crearPagina(tk::Game& g) {
  g.create<fondo_tienda>(0, 0, 10);
  g.create<Titulo>(960, 140, 0);
  g.create<dinero_total>(1560, 140, -2);  // over the tiles that scroll under it
  g.create<salir_tienda>(kIzquierda, 120, -2);
}

void placePersonajes(tk::Game& g) {
  // The scroller moves the view first, so that what follows the view keeps up in the same frame.
  g.create<coll_vertical>(0, 0, -4);
  crearPagina<control_personajes>(g);
  crearItems(g);
  g.create<izquierda_balas>(kIzquierda, kMedio, -2);
  g.create<derecha_canciones>(kDerecha, kMedio, -2);
}

void placeBalas(tk::Game& g) {
  crearPagina<control_balas>(g);
  constexpr double y = 580, paso = 300;
  g.create<boton_bala1>(960 - 2 * paso, y, 0);
  g.create<boton_bala2>(960 - paso, y, 0);
  g.create<boton_bala3>(960, y, 0);
  g.create<boton_bala4>(960 + paso, y, 0);
  g.create<boton_bala5>(960 + 2 * paso, y, 0);
  g.create<izquierda_canciones>(kIzquierda, kMedio, -2);
  g.create<derecha_personajes>(kDerecha, kMedio, -2);
}

void placeCanciones(tk::Game& g) {
  crearPagina<control_canciones>(g);
  constexpr double y = 620, paso = 360;
  g.create<cancion1>(960 - 1.5 * paso, y, 0);
  g.create<cancion2>(960 - 0.5 * paso, y, 0);
  g.create<cancion3>(960 + 0.5 * paso, y, 0);
  g.create<cancion4>(960 + 1.5 * paso, y, 0);
  g.create<izquierda_personajes>(kIzquierda, kMedio, -2);
  g.create<derecha_balas>(kDerecha, kMedio, -2);
}

}  // namespace

void registerShopRooms(tk::Game& g) {
  g.addRoom({"rm_tienda_pesonajes", placePersonajes, tk::kDisplayWidth, altoPaginaPersonajes()});
  g.addRoom({"rm_tienda_balas", placeBalas});
  g.addRoom({"rm_tienda_canciones", placeCanciones});
}

}  // namespace tronkel
