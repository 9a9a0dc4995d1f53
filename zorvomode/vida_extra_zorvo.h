// SPDX-License-Identifier: MIT
#pragma once
// The Zorvo mode's extra-life offer: a rewarded video brings the character back once a run.
#include "offers/oferta_vida_extra.h"

namespace tronkel {

class boton_vida_extra_zorvo : public OfertaVidaExtra {
  TK_KIND(boton_vida_extra_zorvo, OfertaVidaExtra)

 protected:
  void alVerVideo(int amount) override;
  void declinar() override;
};

// Declines the offer.
class cerrar_dobles_puntos_zorvo : public CerrarOferta {
  TK_KIND(cerrar_dobles_puntos_zorvo, CerrarOferta)

 protected:
  void declinar() override;
};

}  // namespace tronkel
