// SPDX-License-Identifier: MIT
#pragma once
// The information screen: the maker's pages, the credits and the way back to the menu.
#include <string>

#include "core/button.h"
#include "platform/i18n.h"

namespace tronkel {

// A link to one of the maker's pages, opened in the browser.
class EnlaceRed : public Button {
  TK_KIND(EnlaceRed, Button)

 public:
  void onCreate() override;
  void onDraw() override;

 protected:
  void act() override;
  virtual std::string direccion() const = 0;
  virtual const char* titulo() const = 0;  // the caption under the icon
  virtual int icono() const = 0;           // frame of spr_redes
};

class instagram : public EnlaceRed {
  TK_KIND(instagram, EnlaceRed)
  std::string direccion() const override;
  const char* titulo() const override { return "Instagram"; }
  int icono() const override { return 0; }
};

class twitter : public EnlaceRed {
  TK_KIND(twitter, EnlaceRed)
  std::string direccion() const override;
  const char* titulo() const override { return "Twitter"; }
  int icono() const override { return 1; }
};

class facebook : public EnlaceRed {
  TK_KIND(facebook, EnlaceRed)
  std::string direccion() const override;
  const char* titulo() const override { return "Facebook"; }
  int icono() const override { return 2; }
};

class paginaweb : public EnlaceRed {
  TK_KIND(paginaweb, EnlaceRed)
  std::string direccion() const override;
  const char* titulo() const override { return N_("Página web"); }
  int icono() const override { return 3; }
};

class youtube : public EnlaceRed {
  TK_KIND(youtube, EnlaceRed)
  std::string direccion() const override;
  const char* titulo() const override { return "YouTube"; }
  int icono() const override { return 4; }
};

class atras : public Button {
  TK_KIND(atras, Button)

 public:
  void onCreate() override;

 protected:
  void act() override;
};

// The version, the licence and what the game is made with, small at the foot of the screen.
class creditos_info : public tk::Entity {
  TK_KIND(creditos_info, tk::Entity)

 public:
  void onDraw() override;
};

// The screen's heading.
class titulo_info : public tk::Entity {
  TK_KIND(titulo_info, tk::Entity)

 public:
  void onDraw() override;
};

}  // namespace tronkel
