// SPDX-License-Identifier: MIT
#pragma once
#include "platform/entity.h"

namespace tronkel {

// The start-up screen: how many frames it shows and the pictures it draws.
inline constexpr int kFramesInicio = 60;
inline constexpr const char* kPicturesInicio[] = {"spr_fondo_inicio", "spr_titulo"};
// Said once at start when the save was damaged; the copy's file follows on a line of its own.
inline constexpr const char* kAvisoPartidaDanada =
    "La partida guardada estaba dañada. Se guardó una copia y se empezó de nuevo.";
inline constexpr const char* kAvisoCopia = "Copia: ";

// The one entity of the start-up screen: loads every saved value into the globals, decides the
// hidden-mode unlock, picks the background song and moves to the menu 60 frames later.
class inicio_variables : public tk::Entity {
  TK_KIND(inicio_variables, tk::Entity)

 public:
  void onCreate() override;
  void onAlarm(int index) override;
  void onDraw() override;
};

// The hidden-mode unlock on the open store: true when characters 2 ... 40 are all owned, in
// which case "juegooculto" is written 1 and `juegooculto` set. Never clears it. Every character
// found bought is logged; start-up also logs each number it looks at.
bool desbloquear_juego_oculto(tk::Game& g, bool anotarNumeros = true);

}  // namespace tronkel
