// SPDX-License-Identifier: MIT
#pragma once
// The hidden mode's extra-life offer: a watched video clears the enemies and brings the
// character back into the same run; declining saves the run. Its close button makes no sound.
#include "offers/oferta_vida_extra.h"

namespace tronkel {

class boton_vida_extra_oculto : public OfertaVidaExtra {
  TK_KIND(boton_vida_extra_oculto, OfertaVidaExtra)

 protected:
  void alVerVideo(int amount) override;
  void declinar() override;
};

class cerrar_dobles_puntos_oculto : public CerrarOferta {
  TK_KIND(cerrar_dobles_puntos_oculto, CerrarOferta)

 protected:
  void declinar() override;
  const char* sonidoCierre() const override { return nullptr; }
};

}  // namespace tronkel
