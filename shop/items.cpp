// SPDX-License-Identifier: MIT
#include "shop/items.h"

#include <utility>

#include "core/inicio_variables.h"
#include "core/save_store.h"
#include "platform/game.h"

namespace tronkel {

namespace {
// Lays out the character tiles on a grid and ties each one to its saved and global state.
// crearItems expands a compile-time number sequence into one create call per item, and
// altoPaginaPersonajes works out the page height from the same grid constants.
constexpr int kColumnas = 8;
constexpr double kPasoColumna = 190, kPrimeraFila = 440, kPasoFila = 330;
// Rounds up so that a part-filled last row counts: 40 items give 47 / 8 = 5 rows.
constexpr int kFilas = (kTotalPersonajes + kColumnas - 1) / kColumnas;

template <class Item>
void crearItem(tk::Game& g, int n) {
  const int col = (n - 1) % kColumnas, fila = (n - 1) / kColumnas;
  // Centres the columns on x = 960: the first lands at 960 - 3.5 * 190 = 295, the last at 1625.
  g.create<Item>(960 + (col - (kColumnas - 1) / 2.0) * kPasoColumna,
                 kPrimeraFila + fila * kPasoFila, 0);
}

template <int... I>
void crearTodos(tk::Game& g, std::integer_sequence<int, I...>) {
  (crearItem<typename ItemDe<I + 1>::type>(g, I + 1), ...);
}
}  // namespace

void crearItems(tk::Game& g) { crearTodos(g, std::make_integer_sequence<int, kTotalPersonajes>{}); }

int altoPaginaPersonajes() { return int(kPrimeraFila + (kFilas - 1) * kPasoFila + 220); }

void ItemPersonaje::onCreate() {
  sprite = game().assets().sprite("spr_item_personaje");
  frame = Numpersonaje();
}

int& ItemPersonaje::poseido() const { return globals(game()).personaje[size_t(numero())]; }

bool ItemPersonaje::elegido() const { return globals(game()).personajeactual == Numpersonaje(); }

void ItemPersonaje::seleccionar() {
  quelm_ini_write_real(game(), kSection, "personaje", double(Numpersonaje()));
  globals(game()).personajeactual = Numpersonaje();
}

// Owning every character unlocks the hidden mode; the walk names each one bought on its way.
void ItemPersonaje::alComprar() { desbloquear_juego_oculto(game(), false); }

}  // namespace tronkel
