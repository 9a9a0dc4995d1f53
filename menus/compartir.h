// SPDX-License-Identifier: MIT
#pragma once
// The share panel over the menu: seven buttons that hand a recommendation of the game to a
// messaging app, each dimmed while its app cannot take the text.
#include <string>

#include "core/button.h"
#include "platform/game.h"
#include "platform/i18n.h"

namespace tronkel {

// Opens the panel; the menu's buttons stay still while it is up.
class boton_compartir : public Button {
  TK_KIND(boton_compartir, Button)

 public:
  boton_compartir() : Button(0.7, 0.8) {}
  void onCreate() override;

 protected:
  bool blocked() const override;
  void act() override;
  const char* actSound() const override { return nullptr; }
};

class fondo_share : public tk::Entity {
  TK_KIND(fondo_share, tk::Entity)

 public:
  void onCreate() override;
  void onStep() override;
  void onAlarm(int index) override;
  void onDraw() override;
};

// One share button: its app's package id, the text handed over and the chooser's title.
class CompartirApp : public tk::Entity {
  TK_KIND(CompartirApp, tk::Entity)

 public:
  void onCreate() override;
  void onAlarm(int index) override;
  void onTap() override;
  void onDraw() override;

  virtual const char* paquete() const = 0;
  virtual const char* nombreApp() const = 0;  // the caption under the icon
  virtual int icono() const = 0;              // frame of spr_compartir_app
  // The recommendation with the store page, offered to most apps.
  virtual std::string texto() const;
  virtual std::string tituloSelector() const { return _("Compartir con:"); }

 private:
  bool preguntar();  // does the app take plain text? Lights the button up when it does
};

#define TRONKEL_SHARE_APP(Name, Package, Caption, Frame)       \
  class Name : public CompartirApp {                           \
    TK_KIND(Name, CompartirApp)                                \
                                                               \
   public:                                                     \
    const char* paquete() const override { return Package; }   \
    const char* nombreApp() const override { return Caption; } \
    int icono() const override { return Frame; }               \
  };

TRONKEL_SHARE_APP(compartir_discord, "com.discord", "Discord", 0)
TRONKEL_SHARE_APP(compartir_whatsapp, "com.whatsapp", "WhatsApp", 1)
TRONKEL_SHARE_APP(compartir_telegram, "org.telegram.messenger", "Telegram", 2)
TRONKEL_SHARE_APP(compartir_messenger, "com.facebook.orca", "Messenger", 4)
TRONKEL_SHARE_APP(compartir_twitter, "com.twitter.android", "Twitter", 5)
TRONKEL_SHARE_APP(compartir_instagram, "com.instagram.android", "Instagram", 6)
#undef TRONKEL_SHARE_APP

// Facebook takes the store page alone, without a chooser title.
class compartir_facebook : public CompartirApp {
  TK_KIND(compartir_facebook, CompartirApp)

 public:
  const char* paquete() const override { return "com.facebook.katana"; }
  const char* nombreApp() const override { return "Facebook"; }
  int icono() const override { return 3; }
  std::string texto() const override;
  std::string tituloSelector() const override { return ""; }
};

// Opens the panel and its seven buttons.
void abrirPanelCompartir(tk::Game& g);
void cerrarPanelCompartir(tk::Game& g);

}  // namespace tronkel
