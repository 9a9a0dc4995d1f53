// SPDX-License-Identifier: MIT
#pragma once
// The after-game submitters' shared part: the kept request and the reading of the server's
// reply, which may hand out the player's id or rebuild the screen.
#include <cstdint>
#include <string>

#include "platform/game.h"

namespace tronkel {

enum class Tabla { Principal, Oculta };

// Reads a submission reply of a table (its handle already matched, its status 0).
void leerRespuestaEnvio(tk::Game& g, Tabla tabla, std::string respuesta);

// A submitter: it keeps the handle of its one request and reads only that request's reply.
class EnvioPuntaje : public tk::Entity {
  TK_KIND(EnvioPuntaje, tk::Entity)

 public:
  explicit EnvioPuntaje(Tabla tabla) : tabla_(tabla) {}
  void onAsync(const tk::AsyncEvent& event) override;
  void onDraw() override {}

  int handle() const { return handle_; }
  const std::string& nombre() const { return nombre_; }
  int64_t idJugador() const { return id_; }

 protected:
  // Takes the name and the id as they are now; the kept handle is none yet.
  void tomarDatos(const std::string& nombre, int64_t id) {
    nombre_ = nombre;
    id_ = id;
    handle_ = -1;
  }
  void guardarHandle(int handle) { handle_ = handle; }

 private:
  Tabla tabla_;
  int handle_ = -1;
  std::string nombre_;
  int64_t id_ = -1;
};

// The hidden mode's submitter on its after-game screen.
class send_juego_oculto : public EnvioPuntaje {
  TK_KIND(send_juego_oculto, EnvioPuntaje)

 public:
  send_juego_oculto() : EnvioPuntaje(Tabla::Oculta) {}
  void onCreate() override;
};

}  // namespace tronkel
