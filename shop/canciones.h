// SPDX-License-Identifier: MIT
#pragma once
// The song page's tiles: cancion N sells song N - 1, the looping background song number N. The
// first song is free. Choosing a song switches the music at once.
#include "shop/articulo_tienda.h"

namespace tronkel {

class BotonCancion : public ArticuloTienda {
  TK_KIND(BotonCancion, ArticuloTienda)

 public:
  static constexpr int64_t kPrecio = 12000;

  void onCreate() override;

  virtual int numero() const = 0;  // 1 to 4, the number of its song sound
  int indice() const override { return numero() - 1; }
  int64_t precio() const override { return numero() == 1 ? 0 : kPrecio; }
  std::string clave() const override { return "cancion" + std::to_string(numero()); }
  int& poseido() const override;
  bool elegido() const override;
  // The song's title on the tile, two or three lines.
  const char* titulo() const;

 protected:
  void seleccionar() override;
  void sonar(const char* sonido) override;
  double altoEtiqueta() const override { return 280; }
  const char* marcador() const override { return "spr_seleccion_canciones"; }
  double escalaCompra() const override { return 1.5; }
  void dibujarDebajo() override;
};

template <int N>
class CancionNumero : public BotonCancion {
  static_assert(N >= 1 && N <= 4);

 public:
  int numero() const override { return N; }
};

class cancion1 : public CancionNumero<1> {
  TK_KIND(cancion1, BotonCancion)
};
class cancion2 : public CancionNumero<2> {
  TK_KIND(cancion2, BotonCancion)
};
class cancion3 : public CancionNumero<3> {
  TK_KIND(cancion3, BotonCancion)
};
class cancion4 : public CancionNumero<4> {
  TK_KIND(cancion4, BotonCancion)
};

}  // namespace tronkel
