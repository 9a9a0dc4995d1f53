// SPDX-License-Identifier: MIT
#pragma once
// Every global value of the game, by its name, with its start value. Start-up fills the saved
// ones from control.ini; every writer of a saved value sets the global in the same handler.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "platform/game.h"

namespace tronkel {

// A value of the save store: a number or a text.
using IniValue = std::variant<double, std::string>;
using IniTable = std::map<std::string, IniValue>;  // composite key ("datos_usuario") -> value

// The open save store: at most one at a time, or none.
struct IniRecord {
  std::string file;
  std::string key;
  IniTable data;
  std::string copiaDanada;  // where the open kept a damaged file's bytes; empty when it did not
};

inline constexpr int kTotalPersonajes = 40;

struct Globals : tk::GlobalsBase {
  // Loaded at start-up, in the order start-up reads them.
  std::string nombreusuario;
  int personajeactual = 0;
  int64_t iduser = -1;
  int juegocalificado = 0;
  int64_t puntajeMaximo = 0;
  int64_t puntajeoculto = 0;
  int64_t dinerototal = 0;
  // personaje[n] is the global value personajeN, n = 2 ... 40 (character 1 is always owned).
  std::array<int, kTotalPersonajes + 1> personaje{};
  int juegooculto = 0;
  int balaactual = 0;
  std::array<int, 6> bala{};  // bala[n] is balaN, n = 2 ... 5
  int cancionactual = 0;
  std::array<int, 5> cancion{};  // cancion[n] is cancionN, n = 2 ... 4
  int64_t puntajeMaxTemporada = 0;
  int64_t iduseroculto = -1;
  int64_t puntajeMaxTemporadaOculto = 0;
  int totalpersonajes = kTotalPersonajes;
  int64_t puntajezorvo = 0;
  int codigo1 = 0;
  int codigo2 = 0;
  int codigo3 = 0;
  int codigofondomenu = 0;
  int codigofondojuego = 0;

  // Set by start-up without a save key.
  int juegos = 0;
  int sonido = 1;
  int cancionfondo = 1;

  // Created during play.
  int64_t punaje = 0;
  int AnuncioMostrado = 0;
  int enviar_puntaje = 0;
  int64_t puntos = 0;
  int64_t puntajepartidazorvo = 0;
  int CajasAbiertas = 0;
  int msg = 0;
  std::string usuario;
  double xbarra = 0;
  int postactualizarpuntaje = 0;
  int postactualizarpuntajeoculto = 0;

  // The open save store (not a game value: the store's own record).
  std::optional<IniRecord> quelm_ini;

  void toJson(nlohmann::json& out) const override;
};

// The game's globals inside the runtime.
Globals& globals(tk::Game& game);
const Globals& globals(const tk::Game& game);

}  // namespace tronkel
