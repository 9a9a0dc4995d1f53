// SPDX-License-Identifier: MIT
#pragma once
#include "platform/entity.h"
#include "platform/i18n.h"

namespace tronkel {

// The start-up screen: how many frames it shows and the pictures it draws.
inline constexpr int kFramesInicio = 60;
inline constexpr const char* kPicturesInicio[] = {"spr_fondo_inicio", "spr_titulo"};
// Said once at start when the save was damaged, naming the copy's file on a line of its own.
inline constexpr const char* kAvisoPartidaDanada =
    N_("La partida guardada estaba dañada. Se guardó una copia y se empezó de nuevo.\n\n"
       "Copia: {copia}");
// The save key of the player's language: "auto", "es" or "en".
inline constexpr const char* kClaveIdioma = "language";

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
// Takes the language the open save file names, else the settings' `language`, else the system's.
void aplicarIdioma(tk::Game& g);

}  // namespace tronkel
