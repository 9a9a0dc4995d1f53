#pragma once
// The leaderboard panels: each fetches its table when it appears, asks again every second until
// a usable reply arrives, and meanwhile shows a turning loading picture.
#include <cstdint>
#include <string>

#include "platform/game.h"

namespace tronkel {

class PanelPuntajes : public tk::Entity {
  TK_KIND(PanelPuntajes, tk::Entity)

 public:
  enum class Estado { Esperando, SinConexion, Listo };
  static constexpr int kReintento = 1;   // the alarm of the next attempt
  static constexpr int kUnSegundo = 60;  // frames
  static constexpr double kGiro = -2;    // degrees a frame: clockwise
  static constexpr tk::Color kResaltado{0, 128, 0};

  void onCreate() override;
  void onAlarm(int index) override;
  void onStep() override;
  void onAsync(const tk::AsyncEvent& event) override;
  void onDraw() override;

  Estado estado() const { return estado_; }
  const std::string& tabla() const { return tabla_; }
  int handle() const { return handle_; }
  int64_t idJugador() const { return id_; }
  double anguloCargando() const { return angulo_; }
  // The light sheet of the panel's picture, where the rows are written and cut off.
  tk::Box tablero() const;
  static constexpr tk::Box kHoja{26, 26, 26, 32};  // the sheet's inset from the picture's edges

 protected:
  virtual const char* spriteName() const = 0;
  virtual int64_t idDeTabla() const = 0;
  virtual int pedirTabla(int64_t id) = 0;

 private:
  void pedir();

  int64_t id_ = -1;
  int handle_ = -1;
  Estado estado_ = Estado::Esperando;
  std::string tabla_;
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
