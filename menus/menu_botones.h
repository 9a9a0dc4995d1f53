// SPDX-License-Identifier: MIT
#pragma once
// The menu's buttons that lead somewhere: they all stand still while a panel is up.
#include "core/button.h"
#include "platform/i18n.h"

namespace tronkel {

// Is the share panel or the speed panel open over the menu? Every menu button then neither
// changes size nor acts.
bool panelDelMenuAbierto(const tk::Game& g);

class BotonMenu : public Button {
  TK_KIND(BotonMenu, Button)

 public:
  // A caption, when given, is written on the button beside its play sign.
  BotonMenu(const char* sprite, double pressedScale, double restingScale,
            const char* caption = nullptr)
      : Button(pressedScale, restingScale), sprite_(sprite), caption_(caption) {}
  void onCreate() override;
  void onDraw() override;

 protected:
  bool blocked() const override;

 private:
  const char* sprite_;
  const char* caption_;
};

// Starts a run once there is a valid name, else asks for one.
class play : public BotonMenu {
  TK_KIND(play, BotonMenu)

 public:
  play() : BotonMenu("spr_boton_play", 0.9, 1.0, N_("JUGAR")) {}

 protected:
  void act() override;
};

class crear_tienda : public BotonMenu {
  TK_KIND(crear_tienda, BotonMenu)

 public:
  crear_tienda() : BotonMenu("spr_tienda", 0.7, 0.8) {}

 protected:
  void act() override;
};

class info : public BotonMenu {
  TK_KIND(info, BotonMenu)

 public:
  info() : BotonMenu("spr_info", 0.7, 0.8) {}

 protected:
  void act() override;
};

// Changes the name; it answers the lift of the finger, not a tap, and keeps its size.
class boton_user : public tk::Entity {
  TK_KIND(boton_user, tk::Entity)

 public:
  void onCreate() override;
  void onRelease() override;
  void onDraw() override;
};

// The hidden mode's entry, once every character is owned.
class boton_play_oculto : public BotonMenu {
  TK_KIND(boton_play_oculto, BotonMenu)

 public:
  boton_play_oculto() : BotonMenu("spr_boton_play_oculto", 0.9, 1.0, N_("OCULTO")) {}

 protected:
  void act() override;
};

// The Zorvo mode's entry, once its code has been entered. It asks for no name.
class play_zorvo : public BotonMenu {
  TK_KIND(play_zorvo, BotonMenu)

 public:
  play_zorvo() : BotonMenu("spr_boton_play_zorvo", 0.9, 1.0, "ZORVO") {}

 protected:
  void act() override;
};

}  // namespace tronkel
