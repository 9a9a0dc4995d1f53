// SPDX-License-Identifier: MIT
#pragma once
// What the three shop pages share besides the message: the exit to the menu, the page titles and
// the arrows between the pages.
#include "core/button.h"
#include "platform/i18n.h"

namespace tronkel {

// Back to the menu. It keeps its place near the top of the display while the page scrolls.
class salir_tienda : public tk::Entity {
  TK_KIND(salir_tienda, tk::Entity)

 public:
  void onCreate() override;
  void onStep() override;
  void onTap() override;
};

// A page's title on its plate, fixed on the page.
class TituloTienda : public tk::Entity {
  TK_KIND(TituloTienda, tk::Entity)

 public:
  explicit TituloTienda(const char* titulo) : titulo_(titulo) {}
  void onCreate() override;
  void onDraw() override;

 private:
  const char* titulo_;
};

class control_personajes : public TituloTienda {
  TK_KIND(control_personajes, TituloTienda)

 public:
  control_personajes() : TituloTienda(N_("Personajes")) {}
};
class control_balas : public TituloTienda {
  TK_KIND(control_balas, TituloTienda)

 public:
  control_balas() : TituloTienda(N_("Balas")) {}
};
class control_canciones : public TituloTienda {
  TK_KIND(control_canciones, TituloTienda)

 public:
  control_canciones() : TituloTienda(N_("Canciones")) {}
};

// An arrow to another page: it shrinks under the finger and moves on a tap, silently, whatever
// the message says. The left arrows are the same picture mirrored.
class FlechaTienda : public Button {
  TK_KIND(FlechaTienda, Button)

 public:
  FlechaTienda(const char* destino, bool izquierda, bool sigueVista)
      : destino_(destino), izquierda_(izquierda), sigueVista_(sigueVista) {}
  void onCreate() override;
  void onStep() override;

 protected:
  void act() override;
  const char* actSound() const override { return nullptr; }

 private:
  const char* destino_;
  bool izquierda_, sigueVista_;
};

class derecha_personajes : public FlechaTienda {
  TK_KIND(derecha_personajes, FlechaTienda)

 public:
  derecha_personajes() : FlechaTienda("rm_tienda_pesonajes", false, false) {}
};
class derecha_balas : public FlechaTienda {
  TK_KIND(derecha_balas, FlechaTienda)

 public:
  derecha_balas() : FlechaTienda("rm_tienda_balas", false, false) {}
};
class derecha_canciones : public FlechaTienda {
  TK_KIND(derecha_canciones, FlechaTienda)

 public:
  derecha_canciones() : FlechaTienda("rm_tienda_canciones", false, true) {}
};
class izquierda_personajes : public FlechaTienda {
  TK_KIND(izquierda_personajes, FlechaTienda)

 public:
  izquierda_personajes() : FlechaTienda("rm_tienda_pesonajes", true, false) {}
};
class izquierda_canciones : public FlechaTienda {
  TK_KIND(izquierda_canciones, FlechaTienda)

 public:
  izquierda_canciones() : FlechaTienda("rm_tienda_canciones", true, false) {}
};
class izquierda_balas : public FlechaTienda {
  TK_KIND(izquierda_balas, FlechaTienda)

 public:
  izquierda_balas() : FlechaTienda("rm_tienda_balas", true, true) {}
};

}  // namespace tronkel
