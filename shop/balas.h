// SPDX-License-Identifier: MIT
#pragma once
// The bullet page's tiles: boton_bala N sells bullet type N - 1, shown by the picture the run
// fires. The first type is free.
#include "shop/articulo_tienda.h"

namespace tronkel {

class BotonBala : public ArticuloTienda {
  TK_KIND(BotonBala, ArticuloTienda)

 public:
  static constexpr int64_t kPrecio = 10000;
  static constexpr double kEscalaBala = 3;  // the bullet is small; the tile shows it large

  void onCreate() override;

  virtual int numero() const = 0;  // 1 to 5
  int indice() const override { return numero() - 1; }
  int64_t precio() const override { return numero() == 1 ? 0 : kPrecio; }
  std::string clave() const override { return "bala" + std::to_string(numero()); }
  int& poseido() const override;
  bool elegido() const override;

 protected:
  void seleccionar() override;
  const char* marcador() const override { return "spr_seleccion_arma"; }
  void dibujarEncima() override;
};

template <int N>
class BalaNumero : public BotonBala {
  static_assert(N >= 1 && N <= 5);

 public:
  int numero() const override { return N; }
};

class boton_bala1 : public BalaNumero<1> {
  TK_KIND(boton_bala1, BotonBala)
};
class boton_bala2 : public BalaNumero<2> {
  TK_KIND(boton_bala2, BotonBala)
};
class boton_bala3 : public BalaNumero<3> {
  TK_KIND(boton_bala3, BotonBala)
};
class boton_bala4 : public BalaNumero<4> {
  TK_KIND(boton_bala4, BotonBala)
};
class boton_bala5 : public BalaNumero<5> {
  TK_KIND(boton_bala5, BotonBala)
};

}  // namespace tronkel
