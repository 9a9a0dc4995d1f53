// SPDX-License-Identifier: MIT
#pragma once
// The reward room's boxes, the coins that fly out of an opened one to the balance, and the label
// naming the best reward.
#include "platform/entity.h"

namespace tronkel {

// A box: frame 0 closed, 1 open. Box N pays entry N of the controller's amounts.
class CajaRecompensa : public tk::Entity {
  TK_KIND(CajaRecompensa, tk::Entity)

 public:
  static constexpr double kCrecida = 1.1;  // the size while the finger is on a closed box
  static constexpr int kMonedas = 16;
  static constexpr int kDispersion = 125;  // the coins start this far around the box, at most

  void onCreate() override;
  void onPress() override;
  void onRelease() override;
  void onGlobalRelease() override;
  void onTap() override;
  void onDraw() override;

  bool abierta() const { return frame == 1; }
  virtual int numero() const = 0;

 protected:
  // Where the amount of an open box is written, below the box.
  virtual double altoTexto() const { return 80; }

 private:
  int entrada() const;
  void setScale(double s) { xscale = yscale = s; }
};

template <int N>
class CajaNumero : public CajaRecompensa {
 public:
  int numero() const override { return N; }
};

class boton_recompensa_0 : public CajaNumero<0> {
  TK_KIND(boton_recompensa_0, CajaRecompensa)

 protected:
  double altoTexto() const override { return 50; }
};
class boton_recompensa_1 : public CajaNumero<1> {
  TK_KIND(boton_recompensa_1, CajaRecompensa)
};
class boton_recompensa_2 : public CajaNumero<2> {
  TK_KIND(boton_recompensa_2, CajaRecompensa)
};
class boton_recompensa_3 : public CajaNumero<3> {
  TK_KIND(boton_recompensa_3, CajaRecompensa)
};
class boton_recompensa_4 : public CajaNumero<4> {
  TK_KIND(boton_recompensa_4, CajaRecompensa)
};
class boton_recompensa_5 : public CajaNumero<5> {
  TK_KIND(boton_recompensa_5, CajaRecompensa)
};
class boton_recompensa_6 : public CajaNumero<6> {
  TK_KIND(boton_recompensa_6, CajaRecompensa)
};
class boton_recompensa_7 : public CajaNumero<7> {
  TK_KIND(boton_recompensa_7, CajaRecompensa)
};
class boton_recompensa_8 : public CajaNumero<8> {
  TK_KIND(boton_recompensa_8, CajaRecompensa)
};
class boton_recompensa_9 : public CajaNumero<9> {
  TK_KIND(boton_recompensa_9, CajaRecompensa)
};

// One coin of an opened box, on its way to the balance display; it only shows the reward, which
// the box has already paid.
class moneda_recomensa : public tk::Entity {
  TK_KIND(moneda_recomensa, tk::Entity)

 public:
  static constexpr double kPaso = 20;

  void onCreate() override;
  void onStep() override;
};

class mejor_recompensa : public tk::Entity {
  TK_KIND(mejor_recompensa, tk::Entity)

 public:
  void onCreate() override;
  void onDraw() override;
};

}  // namespace tronkel
