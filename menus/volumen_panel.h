// SPDX-License-Identifier: MIT
#pragma once
// The two volume bars of the settings panel, under the speed bar: the music and the effects,
// each with its minus and plus buttons.
#include "core/button.h"
#include "core/volumen.h"
#include "platform/i18n.h"

namespace tronkel {

// Words on the panel.
inline constexpr const char* kVolumenMusica = N_("Música");
inline constexpr const char* kVolumenEfectos = N_("Efectos");

// The buttons, created with the panel around its centre (cx, cy), and taken away with it.
void crearBotonesVolumen(tk::Game& g, double cx, double cy);
void quitarBotonesVolumen(tk::Game& g);
// The two bars and their words, drawn by the panel with the volumes it read when it opened.
void dibujarVolumen(tk::Game& g, double cx, double cy, const Volumen& v);

class BotonVolumen : public Button {
  TK_KIND(BotonVolumen, Button)

 public:
  BotonVolumen() : Button(0.6, 0.7) {}

 protected:
  void act() override;
  virtual bool musica() const = 0;
  virtual int pasos() const = 0;  // +1 or -1
};

#define TK_BOTON_VOLUMEN(Name, Sprite, Musica, Pasos) \
  class Name : public BotonVolumen {                  \
    TK_KIND(Name, BotonVolumen)                       \
                                                      \
   public:                                            \
    void onCreate() override {                        \
      BotonVolumen::onCreate();                       \
      sprite = game().assets().sprite(Sprite);        \
    }                                                 \
                                                      \
   protected:                                         \
    bool musica() const override { return Musica; }   \
    int pasos() const override { return Pasos; }      \
  };
TK_BOTON_VOLUMEN(menos_musica, "spr_menos_vel", true, -1)
TK_BOTON_VOLUMEN(mas_musica, "spr_mas_vel", true, 1)
TK_BOTON_VOLUMEN(menos_efectos, "spr_menos_vel", false, -1)
TK_BOTON_VOLUMEN(mas_efectos, "spr_mas_vel", false, 1)
#undef TK_BOTON_VOLUMEN

}  // namespace tronkel
