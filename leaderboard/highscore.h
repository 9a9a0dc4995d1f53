// SPDX-License-Identifier: MIT
#pragma once
// The leaderboard panels: each fetches its table when it appears, asks again every second until
// a usable reply arrives, and meanwhile shows a turning loading picture.
#include <cstdint>
#include <string>

#include <optional>

#include "leaderboard/tabla_puntajes.h"
#include "platform/game.h"
#include "platform/i18n.h"

namespace tronkel {

class PanelPuntajes : public tk::Entity {
  TK_KIND(PanelPuntajes, tk::Entity)

 public:
  enum class Estado { Esperando, SinConexion, Listo };
  static constexpr int kReintento = 1;   // the alarm of the next attempt
  static constexpr int kUnSegundo = 60;  // frames
  static constexpr double kGiro = -2;    // degrees a frame: clockwise
  static constexpr tk::Color kResaltado{0, 128, 0};
  // After this many attempts without a table the panel says so under the turning picture.
  static constexpr int kFallosAviso = 3;
  static constexpr const char* kAvisoSinConexion = N_("Sin conexión");
  static constexpr double kAvisoBajo = 100;  // below the picture's centre

  void onCreate() override;
  void onAlarm(int index) override;
  void onStep() override;
  void onAsync(const tk::AsyncEvent& event) override;
  void onDraw() override;

  Estado estado() const { return estado_; }
  const std::string& tabla() const { return tabla_; }
  int handle() const { return handle_; }
  bool pidiendo() const { return pidiendo_; }
  int fallos() const { return fallos_; }
  int64_t idJugador() const { return id_; }
  double anguloCargando() const { return angulo_; }
  // The player's id has just changed (a first submission handed one out): a table fetched
  // without it is fetched once more, so that the player's row shows in green.
  void idCambiado();
  // The light sheet of the panel's picture, where the rows are written and cut off.
  tk::Box tablero() const;
  static constexpr tk::Box kHoja{26, 26, 26, 32};  // the sheet's inset from the picture's edges

 protected:
  virtual const char* spriteName() const = 0;
  virtual int64_t idDeTabla() const = 0;
  virtual int pedirTabla(int64_t id) = 0;

 private:
  void fallo();
  void pedirOtraVez();

  int64_t id_ = -1;
  int handle_ = -1;
  bool pidiendo_ = false;  // the kept attempt has had no reply yet
  bool repetir_ = false;   // the attempt under way went out with an old id
  int fallos_ = 0;         // attempts that came back without a table
  Estado estado_ = Estado::Esperando;
  std::string tabla_;
  std::optional<TablaMaquetada> maqueta_;    // tabla_ laid out at its first drawing
  const tk::Canvas* maquetadaEn_ = nullptr;  // with that canvas's measures
  double angulo_ = 0;
};

// The main table.
class highscore : public PanelPuntajes {
  TK_KIND(highscore, PanelPuntajes)

 protected:
  const char* spriteName() const override { return "spr_highscore"; }
  int64_t idDeTabla() const override;
  int pedirTabla(int64_t id) override;
};

// The hidden mode's table.
class highscore_juego_oculto : public PanelPuntajes {
  TK_KIND(highscore_juego_oculto, PanelPuntajes)

 protected:
  const char* spriteName() const override { return "spr_highscore_juego_oculto"; }
  int64_t idDeTabla() const override;
  int pedirTabla(int64_t id) override;
};

}  // namespace tronkel
