// SPDX-License-Identifier: MIT
#pragma once
// The character page's tiles: item N shows and sells character N - 1. Item 1 is free; the
// others carry their price from one table.
#include <array>
#include <cstdint>

#include "core/globals.h"
#include "shop/articulo_tienda.h"

namespace tronkel {

// The price of every item, item 1 first (free).
inline constexpr std::array<int64_t, kTotalPersonajes> kPreciosPersonajes = {
    0,     9000, 9000,  9000,  9000,  9000,  9000,  9000,  9000, 9000,  // items 1 to 10
    9000,  9000, 15000, 15000, 15000, 15000, 15000, 15000, 9000, 9000,  // items 11 to 20
    9000,  9000, 9000,  9000,  9000,  9000,  9000,  9000,  9000, 9000,  // items 21 to 30
    15000, 9000, 9000,  9000,  9000,  9000,  9000,  9000,  9000, 9000,  // items 31 to 40
};

class ItemPersonaje : public ArticuloTienda {
  TK_KIND(ItemPersonaje, ArticuloTienda)

 public:
  void onCreate() override;

  // The item's number, 1 to 40.
  virtual int numero() const = 0;
  // The character it shows and sells.
  int Numpersonaje() const { return numero() - 1; }

  int indice() const override { return Numpersonaje(); }
  int64_t precio() const override { return kPreciosPersonajes[size_t(numero() - 1)]; }
  std::string clave() const override { return "personaje" + std::to_string(numero()); }
  int& poseido() const override;
  bool elegido() const override;

 protected:
  void seleccionar() override;
  void alComprar() override;
  const char* marcador() const override { return "spr_seleccion_personaje"; }
};

template <int N>
class ItemNumero : public ItemPersonaje {
  static_assert(N >= 1 && N <= kTotalPersonajes);

 public:
  int numero() const override { return N; }
};

// The kind of item N, for placing all forty in order.
template <int N>
struct ItemDe;

#define TK_ITEM(N)                       \
  class item##N : public ItemNumero<N> { \
    TK_KIND(item##N, ItemPersonaje)      \
  };                                     \
  template <>                            \
  struct ItemDe<N> {                     \
    using type = item##N;                \
  };
TK_ITEM(1)
TK_ITEM(2)
TK_ITEM(3)
TK_ITEM(4)
TK_ITEM(5)
TK_ITEM(6)
TK_ITEM(7)
TK_ITEM(8)
TK_ITEM(9)
TK_ITEM(10)
TK_ITEM(11)
TK_ITEM(12)
TK_ITEM(13)
TK_ITEM(14)
TK_ITEM(15)
TK_ITEM(16)
TK_ITEM(17)
TK_ITEM(18)
TK_ITEM(19)
TK_ITEM(20)
TK_ITEM(21)
TK_ITEM(22)
TK_ITEM(23)
TK_ITEM(24)
TK_ITEM(25)
TK_ITEM(26)
TK_ITEM(27)
TK_ITEM(28)
TK_ITEM(29)
TK_ITEM(30)
TK_ITEM(31)
TK_ITEM(32)
TK_ITEM(33)
TK_ITEM(34)
TK_ITEM(35)
TK_ITEM(36)
TK_ITEM(37)
TK_ITEM(38)
TK_ITEM(39)
TK_ITEM(40)
#undef TK_ITEM

// The character page: the forty items in rows of eight under the title, and the page's height,
// which the grid decides.
void crearItems(tk::Game& g);
int altoPaginaPersonajes();

}  // namespace tronkel
