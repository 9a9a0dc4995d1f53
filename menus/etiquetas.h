// SPDX-License-Identifier: MIT
#pragma once
// The menu's labels: a plate with a caption and a number (bests and the coin balance).
#include <cstdint>

#include "platform/entity.h"
#include "platform/i18n.h"

namespace tronkel {

class EtiquetaMenu : public tk::Entity {
  TK_KIND(EtiquetaMenu, tk::Entity)

 public:
  void onCreate() override;
  void onDraw() override;

 protected:
  virtual const char* titulo() const = 0;
  virtual int64_t valor() const = 0;
  virtual int placa() const = 0;  // frame of spr_etiqueta
  // The mode the numbers belong to, on a ribbon over the icon; none for the main mode.
  virtual const char* modo() const { return nullptr; }
};

class mejor_puntaje : public EtiquetaMenu {
  TK_KIND(mejor_puntaje, EtiquetaMenu)
  const char* titulo() const override { return N_("Mejor puntaje personal"); }
  int64_t valor() const override;
  int placa() const override { return 0; }
};

// The balance keeps its place on the display while a shop page scrolls.
class dinero_total : public EtiquetaMenu {
  TK_KIND(dinero_total, EtiquetaMenu)

 public:
  void onCreate() override;
  void onStep() override;

 private:
  const char* titulo() const override { return N_("Dinero total"); }
  int64_t valor() const override;
  int placa() const override { return 1; }
  double yEnPantalla_ = 0;
};

class mejor_puntaje_temporada : public EtiquetaMenu {
  TK_KIND(mejor_puntaje_temporada, EtiquetaMenu)
  const char* titulo() const override { return N_("Puntaje de temporada"); }
  int64_t valor() const override;
  int placa() const override { return 2; }
};

// The hidden mode's two bests, shown once it is unlocked.
class mejor_puntaje_oculto : public EtiquetaMenu {
  TK_KIND(mejor_puntaje_oculto, EtiquetaMenu)
  const char* titulo() const override { return N_("Mejor puntaje personal"); }
  int64_t valor() const override;
  int placa() const override { return 3; }
  const char* modo() const override { return N_("OCULTO"); }
};

class mejor_puntaje_temporada_oculto : public EtiquetaMenu {
  TK_KIND(mejor_puntaje_temporada_oculto, EtiquetaMenu)
  const char* titulo() const override { return N_("Puntaje de temporada"); }
  int64_t valor() const override;
  int placa() const override { return 4; }
  const char* modo() const override { return N_("OCULTO"); }
};

}  // namespace tronkel
