// SPDX-License-Identifier: MIT
#pragma once
// The season checks: each asks once whether its table was renewed for the player's id and, on
// "0", resets that table's season best. Without an id there is nothing to ask.
#include <cstdint>

#include "platform/game.h"

namespace tronkel {

struct Globals;

// What tells the two tables' checks apart.
struct TablaTemporada {
  int64_t Globals::*id;              // the player's id in the table
  int64_t Globals::*mejorTemporada;  // the season best
  int Globals::*peticion;            // the kept handle of the check
  const char* claveTemporada;        // save key of the season best
  const char* lineaResultado;        // diagnostic line of the reply
  const char* lineaReinicio;         // diagnostic line of a reset
};

class VerificadorTemporada : public tk::Entity {
  TK_KIND(VerificadorTemporada, tk::Entity)

 public:
  explicit VerificadorTemporada(const TablaTemporada& tabla) : tabla_(tabla) {}
  void onCreate() override;
  void onAsync(const tk::AsyncEvent& event) override;
  void onDraw() override {}

 private:
  const TablaTemporada& tabla_;
};

class verificar_actualizacion_puntaje : public VerificadorTemporada {
  TK_KIND(verificar_actualizacion_puntaje, VerificadorTemporada)

 public:
  verificar_actualizacion_puntaje();
};

class verificar_actualizacion_puntaje_oculto : public VerificadorTemporada {
  TK_KIND(verificar_actualizacion_puntaje_oculto, VerificadorTemporada)

 public:
  verificar_actualizacion_puntaje_oculto();
};

}  // namespace tronkel
