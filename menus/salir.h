// SPDX-License-Identifier: MIT
#pragma once
// Quitting on a desktop: Back (Escape) on the menu asks "¿Salir de Tronkel?" with Sí and No.
// A page or a phone has no quitting of its own, and there Back on the menu does nothing.
#include "core/button.h"
#include "platform/i18n.h"

namespace tronkel {

// The words of the question and its answers.
inline constexpr const char* kPreguntaSalir = N_("¿Salir de Tronkel?");
inline constexpr const char* kSalirSi = N_("Sí");
inline constexpr const char* kSalirNo = N_("No");

// Opens the question over the menu, where the game may quit and nothing else is open.
void preguntarSalir(tk::Game& g);
void cerrarPreguntaSalir(tk::Game& g);

class fondo_salir : public tk::Entity {
  TK_KIND(fondo_salir, tk::Entity)

 public:
  void onCreate() override;
  void onDraw() override;
  // Back again is No.
  void onKeyRelease(int code) override;
};

class boton_salir_si : public Button {
  TK_KIND(boton_salir_si, Button)

 public:
  void onCreate() override;
  void onDraw() override;

 protected:
  void act() override;
};

class boton_salir_no : public Button {
  TK_KIND(boton_salir_no, Button)

 public:
  void onCreate() override;
  void onDraw() override;

 protected:
  void act() override;
};

}  // namespace tronkel
