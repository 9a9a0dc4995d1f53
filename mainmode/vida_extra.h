// SPDX-License-Identifier: MIT
#pragma once
// The main mode's extra-life offer: a rewarded video brings the lost run back once.
#include "offers/oferta_vida_extra.h"

namespace tronkel {

class boton_vida_extra : public OfertaVidaExtra {
  TK_KIND(boton_vida_extra, OfertaVidaExtra)

 protected:
  void alVerVideo(int amount) override;
  void declinar() override;
};

// Declines the offer.
class cerrar_dobles_puntos : public CerrarOferta {
  TK_KIND(cerrar_dobles_puntos, CerrarOferta)

 protected:
  void declinar() override;
};

}  // namespace tronkel
