// SPDX-License-Identifier: MIT
#pragma once
// The settings: the sound switch, and the speed panel that the settings button opens over the
// menu (a six-step bar with a plus, a minus and a close button, the language switch, and under
// the bar the two volume bars). Until the plus button is first tapped ("tuto" 0) a hint points
// at the settings button and at the plus button.
#include "core/button.h"
#include "core/volumen.h"

namespace tronkel {

class configuracion : public Button {
  TK_KIND(configuracion, Button)

 public:
  void onCreate() override;
  void onDraw() override;
  // The hint is read once when the button appears; the plus button clears it.
  void ocultarAyuda() { tuto_ = 1; }
  int tuto() const { return tuto_; }

 protected:
  bool blocked() const override;
  void act() override;

 private:
  int tuto_ = 0;
};

class boton_sonido : public Button {
  TK_KIND(boton_sonido, Button)

 public:
  boton_sonido() : Button(0.7, 0.8) {}
  void onCreate() override;

 protected:
  bool blocked() const override;
  void act() override;
  const char* actSound() const override { return nullptr; }
};

class fondo_control_veloc : public tk::Entity {
  TK_KIND(fondo_control_veloc, tk::Entity)

 public:
  void onCreate() override;
  void onStep() override;
  void onAlarm(int index) override;
  void onDraw() override;

  Volumen volumen;  // as the bars show it
};

// Closes the panel when the finger is lifted over it.
class cerrar_conf : public tk::Entity {
  TK_KIND(cerrar_conf, tk::Entity)

 public:
  void onCreate() override;
  void onRelease() override;
};

class mas_vel : public Button {
  TK_KIND(mas_vel, Button)

 public:
  void onCreate() override;
  void onDraw() override;

 protected:
  void act() override;

 private:
  int tuto_ = 0;
};

class menos_vel : public Button {
  TK_KIND(menos_vel, Button)

 public:
  void onCreate() override;

 protected:
  void act() override;
};

// "ES / EN" on the settings panel, the language in use lit: a tap switches to the next one at
// once and keeps the choice in the save file.
class boton_idioma : public Button {
  TK_KIND(boton_idioma, Button)

 public:
  void onCreate() override;
  void onDraw() override;

 protected:
  void act() override;
};

// The marker's offset from the panel's centre for a "velocidad" value.
double desplazamientoBarra(double velocidad);

}  // namespace tronkel
