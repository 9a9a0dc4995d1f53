// SPDX-License-Identifier: MIT
#include "core/globals.h"

#include <nlohmann/json.hpp>

namespace tronkel {

// Copies the game's global values into a JSON object, each under its field's name, and gives typed
// access to the Globals the runtime holds as a base object. Arrays are flattened into numbered
// keys, and the open save store, quelm_ini, is left out.
void Globals::toJson(nlohmann::json& out) const {
  // These keys are not the save file's: this value is read from "usuario" there, while "usuario"
  // below is a separate global.
  out["nombreusuario"] = nombreusuario;
  out["personajeactual"] = personajeactual;
  out["iduser"] = iduser;
  out["juegocalificado"] = juegocalificado;
  out["puntajeMaximo"] = puntajeMaximo;
  out["puntajeoculto"] = puntajeoculto;
  out["dinerototal"] = dinerototal;
  // Slots 0 and 1 stay unwritten, so keys run from "personaje2" to "personaje40". The constant
  // bounds the loop because it sizes the array; the totalpersonajes field does not.
  for (int n = 2; n <= kTotalPersonajes; ++n) out["personaje" + std::to_string(n)] = personaje[n];
  out["juegooculto"] = juegooculto;
  out["balaactual"] = balaactual;
  for (int n = 2; n <= 5; ++n) out["bala" + std::to_string(n)] = bala[n];
  out["cancionactual"] = cancionactual;
  for (int n = 2; n <= 4; ++n) out["cancion" + std::to_string(n)] = cancion[n];
  out["puntajeMaxTemporada"] = puntajeMaxTemporada;
  out["iduseroculto"] = iduseroculto;
  out["puntajeMaxTemporadaOculto"] = puntajeMaxTemporadaOculto;
  out["totalpersonajes"] = totalpersonajes;
  out["puntajezorvo"] = puntajezorvo;
  out["codigo1"] = codigo1;
  out["codigo2"] = codigo2;
  out["codigo3"] = codigo3;
  out["codigofondomenu"] = codigofondomenu;
  out["codigofondojuego"] = codigofondojuego;
  out["juegos"] = juegos;
  out["sonido"] = sonido;
  out["cancionfondo"] = cancionfondo;
  out["punaje"] = punaje;
  out["AnuncioMostrado"] = AnuncioMostrado;
  out["enviar_puntaje"] = enviar_puntaje;
  out["puntos"] = puntos;
  out["puntajepartidazorvo"] = puntajepartidazorvo;
  out["CajasAbiertas"] = CajasAbiertas;
  out["msg"] = msg;
  out["usuario"] = usuario;
  out["xbarra"] = xbarra;
  out["postactualizarpuntaje"] = postactualizarpuntaje;
  out["postactualizarpuntajeoculto"] = postactualizarpuntajeoculto;
}

// The cast is unchecked: the runtime's globals object must exist and be a Globals.
Globals& globals(tk::Game& game) { return static_cast<Globals&>(*game.globalsBase()); }
const Globals& globals(const tk::Game& game) {
  return static_cast<const Globals&>(*game.globalsBase());
}

}  // namespace tronkel
