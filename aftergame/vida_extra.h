#pragma once
// The main mode's extra-life offer: a rewarded video brings the lost run back once.
#include "core/button.h"

namespace tronkel {

class boton_vida_extra : public tk::Entity {
  TK_KIND(boton_vida_extra, tk::Entity)

 public:
  void onCreate() override;
  void onAlarm(int index) override;
  void onHeld() override;
  void onDraw() override;
  void onAsync(const tk::AsyncEvent& event) override;

  int contador = 5;

 private:
  void declinar();
};

// Declines the offer.
class cerrar_dobles_puntos : public Button {
  TK_KIND(cerrar_dobles_puntos, Button)

 public:
  void onCreate() override;
  void onTap() override;
};

}  // namespace tronkel
