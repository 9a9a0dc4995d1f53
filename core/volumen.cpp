// SPDX-License-Identifier: MIT
#include "core/volumen.h"

#include <algorithm>
#include <cmath>

#include "core/save_store.h"
#include "platform/audio.h"

namespace tronkel {

namespace {
// Brings saved numbers onto the volume steps and hands them to the audio backend; a change reads,
// writes and closes the store before it is heard.
int enPasos(double v) {
  if (!std::isfinite(v)) return 100;
  // Clamped first, then rounded: 54 gives 5.4, so 50; 55 gives 5.5, so 60; 130 gives 100.
  return int(std::lround(std::clamp(v, 0.0, 100.0) / kVolumenPaso)) * kVolumenPaso;
}
}  // namespace

Volumen leerVolumen(tk::Game& g) {
  return {enPasos(quelm_ini_read_real(g, kSection, kClaveVolumenMusica, 100.0)),
          enPasos(quelm_ini_read_real(g, kSection, kClaveVolumenEfectos, 100.0))};
}

void aplicarVolumen(tk::Game& g, const Volumen& v) {
  if (g.backends().audio) g.audio().setVolume(v.musica, v.efectos);
}

Volumen cambiarVolumen(tk::Game& g, bool musica, int pasos) {
  // Replaces any store already open, whose unsaved changes are lost, so call this with none open.
  openSaveFile(g);
  Volumen v = leerVolumen(g);
  int& cual = musica ? v.musica : v.efectos;
  int nuevo = std::clamp(cual + pasos * kVolumenPaso, 0, 100);
  if (nuevo != cual) {
    cual = nuevo;
    quelm_ini_write_real(g, kSection, musica ? kClaveVolumenMusica : kClaveVolumenEfectos,
                         double(nuevo));
  }
  quelm_ini_close(g);
  aplicarVolumen(g, v);
  return v;
}

}  // namespace tronkel
