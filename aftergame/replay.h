// SPDX-License-Identifier: MIT
#pragma once
// The after-game screen of the main mode: play again, close, the submission of the season best,
// an advert after short runs, and once per launch the prompt to rate the game.
#include "core/button.h"
#include "leaderboard/envio_puntaje.h"
#include "platform/i18n.h"

namespace tronkel {

// The screen's background with the run's result beside the table.
class fondo_replay : public tk::Entity {
  TK_KIND(fondo_replay, tk::Entity)

 public:
  void onCreate() override;
  void onDraw() override;
};

// What an after-game screen writes beside its table: the table's title, the end of the game,
// the run's score and the two bests it counts toward.
struct ResultadoPartida {
  const char* tituloTabla;
  int64_t puntaje;
  int64_t mejorTemporada;
  int64_t record;
};
void dibujarResultado(tk::Game& g, const ResultadoPartida& r);

// Play again and close: they keep their pressed look under the rate prompt but do not act.
// Every play-again button's words, in two lines as narrow as the button.
inline constexpr const char* kJugarDeNuevo = N_("JUGAR\nDE NUEVO");

class BotonReplay : public Button {
  TK_KIND(BotonReplay, Button)

 public:
  BotonReplay(const char* sprite, const char* caption) : sprite_(sprite), caption_(caption) {}
  void onCreate() override;
  void onDraw() override;

 protected:
  // Neither acts while the rate prompt is up.
  bool promptAbierto() const;
  // Play again: with sound on the song pauses and the tap sounds; then the play screen.
  void volverAJugar(const char* room);
  // Their sounds come inside act(), each at its own place in the rule.
  const char* actSound() const override { return nullptr; }

 private:
  const char* sprite_;
  const char* caption_;
};

class replay : public BotonReplay {
  TK_KIND(replay, BotonReplay)

 public:
  replay() : BotonReplay("spr_replay", kJugarDeNuevo) {}

 protected:
  void act() override;
};

class cerrar : public BotonReplay {
  TK_KIND(cerrar, BotonReplay)

 public:
  cerrar() : BotonReplay("spr_cerrar_replay", N_("MENÚ")) {}

 protected:
  void act() override;
};

// The after-game submitter of the main table.
class send_new : public EnvioPuntaje {
  TK_KIND(send_new, EnvioPuntaje)

 public:
  send_new() : EnvioPuntaje(Tabla::Principal) {}
  void onCreate() override;
};

// The rate prompt: a lift of the finger on it counts as a yes, without a sound.
class mensaje_calificar_juego : public tk::Entity {
  TK_KIND(mensaje_calificar_juego, tk::Entity)

 public:
  void onCreate() override;
  void onRelease() override;
  void onDraw() override;

 private:
  int64_t aparecio_ = 0;  // only a press after this frame answers the prompt
};

class BotonCalificar : public Button {
  TK_KIND(BotonCalificar, Button)

 public:
  BotonCalificar(const char* sprite, const char* caption) : sprite_(sprite), caption_(caption) {}
  void onCreate() override;
  void onDraw() override;

 protected:
  const char* actSound() const override { return nullptr; }

 private:
  const char* sprite_;
  const char* caption_;
};

class boton_si : public BotonCalificar {
  TK_KIND(boton_si, BotonCalificar)

 public:
  boton_si() : BotonCalificar("spr_boton_si", N_("Sí")) {}

 protected:
  void act() override;
};

class boton_no : public BotonCalificar {
  TK_KIND(boton_no, BotonCalificar)

 public:
  boton_no() : BotonCalificar("spr_boton_no", N_("No")) {}

 protected:
  void act() override;
};

// Writes that the rate prompt was answered; the global stays as start-up read it.
void guardarJuegoCalificado(tk::Game& g);

}  // namespace tronkel
