// SPDX-License-Identifier: MIT
#include "menus/configuracion.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "core/inicio_variables.h"
#include "core/panel.h"
#include "core/save_store.h"
#include "core/sound.h"
#include "menus/compartir.h"
#include "menus/menu_botones.h"
#include "menus/volumen_panel.h"
#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/i18n.h"

namespace tronkel {

namespace {
// Runs the settings button, the sound switch and the speed panel over the menu. A tap on the
// settings button creates the panel's plate and its buttons together, and closing destroys them
// together. The plate reads the saved speed and turns it into the global xbarra; plus and minus
// then change the saved "velocidad" and xbarra in step, and the plate draws its marker from
// xbarra. leerVelocidad needs the save file already open, while leerTuto opens and closes it
// itself.
constexpr double kCx = tk::kDisplayWidth / 2.0, kCy = tk::kDisplayHeight / 2.0;
// Six values, 10 to 20, make five steps; at 80 units each they span 400, which is where the -200
// and +200 bar ends below come from. A change to the range, the step or kPasoBarra has to reach
// those literals too.
constexpr double kVelMin = 10, kVelMax = 20, kVelPaso = 2;
constexpr double kPasoBarra = 80;  // marker travel of one step
constexpr int kCerrarTras = 5;     // frames after the finger is lifted

// A stored value off the six steps (never written by the panel) counts as the nearest step
// inside the range, so the marker and the steps stay on the bar.
double enPasos(double v) {
  // NaN would pass through clamp and round unchanged, and both infinities end up at 10 as well.
  if (!std::isfinite(v)) return kVelMin;
  v = std::clamp(v, kVelMin, kVelMax);
  // 13 is 1.5 steps above 10, which rounds to 2 and gives 14; 25 is first clamped to 20.
  return kVelMin + std::round((v - kVelMin) / kVelPaso) * kVelPaso;
}

double leerVelocidad(tk::Game& g) {
  return enPasos(quelm_ini_read_real(g, kSection, "velocidad", kVelMin));
}

int leerTuto(tk::Game& g) {
  openSaveFile(g);
  // Any stored value except 0 counts as 1, so callers only have to tell 0 from 1.
  int tuto = quelm_ini_read_real(g, kSection, "tuto", 0.0) == 0 ? 0 : 1;
  quelm_ini_close(g);
  return tuto;
}

void dibujarAyuda(tk::Entity& e, double dx, double dy) {
  e.game().canvas().drawSprite(e.game().assets().sprite("spr_tutorial"), 0, e.x + dx, e.y + dy);
}

// Used when a tap lands outside the plate; it closes the panel without a sound, unlike
// cerrar_conf.
void cerrarPanelVelocidad(tk::Game& g) {
  quitarBotonesVolumen(g);
  g.destroyAll<fondo_control_veloc>();
  g.destroyAll<cerrar_conf>();
  g.destroyAll<mas_vel>();
  g.destroyAll<menos_vel>();
  g.destroyAll<boton_idioma>();
}
}  // namespace

double desplazamientoBarra(double velocidad) {
  // 10 gives -200, 14 gives 2 * 80 - 200 = -40, and 20 gives 200.
  return (enPasos(velocidad) - kVelMin) / kVelPaso * kPasoBarra - 200;
}

// --- configuracion ----------------------------------------------------------------------------

void configuracion::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_configuracion");
  // Kept in a member so that onDraw does not have to open the save file on each frame.
  tuto_ = leerTuto(game());
}

// Neither panel opens over the other.
bool configuracion::blocked() const { return panelDelMenuAbierto(game()); }

void configuracion::act() {
  tk::Game& g = game();
  // Once the plate exists panelDelMenuAbierto returns true, so blocked() holds for this button and
  // the sound switch until the plate is destroyed.
  g.create<fondo_control_veloc>(kCx, kCy, -2);
  g.create<cerrar_conf>(kCx - 300, kCy - 200, -3);
  g.create<mas_vel>(kCx + 300, kCy + 50, -3);
  g.create<menos_vel>(kCx - 300, kCy + 50, -3);
  crearBotonesVolumen(g, kCx, kCy);
  g.create<boton_idioma>(kCx + 290, kCy - 200, -3);
}

void configuracion::onDraw() {
  drawSelf();
  if (tuto_ == 0) dibujarAyuda(*this, 80, -80);
}

// --- boton_sonido -----------------------------------------------------------------------------

void boton_sonido::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_sonido");
  frame = globals(game()).sonido == 1 ? 0 : 1;
}

bool boton_sonido::blocked() const { return panelDelMenuAbierto(game()); }

void boton_sonido::act() {
  tk::Game& g = game();
  Globals& G = globals(g);
  tk::SoundId song = g.assets().sound(songName(G.cancionfondo));
  // Any value except 1 counts as off, here as in onCreate, so a tap then sets it to 1.
  if (G.sonido == 1) {
    frame = 1;
    G.sonido = 0;
    g.audio().stop(song);
  } else {
    frame = 0;
    G.sonido = 1;
    g.audio().stop(song);  // from its beginning, even if something left it paused
    g.audio().play(song, true);
  }
}

// --- fondo_control_veloc ----------------------------------------------------------------------

void fondo_control_veloc::onCreate() {
  tk::Game& g = game();
  sprite = g.assets().sprite("spr_fondo_control_veloc");
  // One opening serves both the speed and the volume.
  openSaveFile(g);
  double v = leerVelocidad(g);
  volumen = leerVolumen(g);
  quelm_ini_close(g);
  // xbarra is a display position, not an offset. The plus and minus buttons compare it with kCx +
  // 200 and kCx - 200, which works because the plate is created at kCx.
  globals(g).xbarra = x + desplazamientoBarra(v);
}

void fondo_control_veloc::onStep() {
  // Each step with the finger down sets the alarm back to its full count, so it cannot run out
  // during a press, however long.
  if (game().input().down()) alarm[0] = kCerrarTras;
}

void fondo_control_veloc::onAlarm(int index) {
  if (index != 0) return;
  tk::Game& g = game();
  const tk::SpriteDef& d = g.assets().spriteDef(sprite);
  // The plate's box on the display: the centre less the sprite's origin gives the top left corner.
  // The finger's position is read when the alarm fires, not when the press began.
  tk::Box panel{kCx - d.ox, kCy - d.oy, kCx - d.ox + d.w, kCy - d.oy + d.h};
  if (!panel.contains(g.input().x(), g.input().y())) cerrarPanelVelocidad(g);
}

void fondo_control_veloc::onDraw() {
  tk::Game& g = game();
  const tk::Assets& a = g.assets();
  tk::Canvas& c = g.canvas();
  // Drawn from back to front: the dimming, the plate, the bar, then the marker, so each covers the
  // one before.
  drawDimming(g);
  drawSelf();
  c.drawSprite(a.sprite("spr_barra_velo"), 0, x, y + 50);
  c.drawSprite(a.sprite("spr_seleccV"), 0, globals(g).xbarra, y + 50);
  c.setColor(tk::kBlack);
  c.setFont(a.font("ftn_online_score"));
  c.setHAlign(tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Middle);
  c.drawText(x, y - 100, _("Velocidad de\nmovimiento"));
  // The two ends of the bar, so the player knows which way is faster.
  c.setFont(a.font("ftn_tam_minimo"));
  c.drawText(x - 200, y + 130, _("Lento"));
  c.drawText(x + 200, y + 130, _("Rápido"));
  dibujarVolumen(g, x, y, volumen);
}

// --- cerrar_conf ------------------------------------------------------------------------------

void cerrar_conf::onCreate() { sprite = game().assets().sprite("spr_cerrar_conf"); }

// Removes the same objects as cerrarPanelVelocidad, then itself. Whatever configuracion::act adds
// to the panel has to be removed in both places, or it would stay on the menu after closing.
void cerrar_conf::onRelease() {
  tk::Game& g = game();
  quitarBotonesVolumen(g);
  g.destroyAll<menos_vel>();
  g.destroyAll<mas_vel>();
  g.destroyAll<fondo_control_veloc>();
  g.destroyAll<boton_idioma>();
  playIfSoundOn(g, "snd_aceptar");
  destroy();
}

// --- boton_idioma -----------------------------------------------------------------------------

void boton_idioma::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_boton_idioma");
}

void boton_idioma::onDraw() {
  tk::Game& g = game();
  tk::Canvas& c = g.canvas();
  c.setFont(g.assets().font("ftn_online_score"));
  c.setHAlign(tk::HAlign::Left);
  c.setVAlign(tk::VAlign::Middle);
  // "ES / EN": every language's code, the one in use lit; the plate grows should more come.
  const std::string enUso = tk::language();
  std::vector<std::pair<std::string, bool>> partes;
  for (const std::string& code : tk::languages()) {
    // The separator is a part of its own, never lit, so only the code in use gets the bright
    // colour.
    if (!partes.empty()) partes.emplace_back(" / ", false);
    std::string letras = code;
    // toupper is undefined for negative values, which a plain char may hold; hence the cast to
    // unsigned char.
    for (char& ch : letras) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    partes.emplace_back(letras, code == enUso);
  }
  double ancho = 0;
  for (const auto& [texto, lit] : partes) ancho += c.textWidth(texto);
  const tk::SpriteDef& d = g.assets().spriteDef(sprite);
  // The text needs 50 units of margin in total, and the plate never shrinks below its own width:
  // text of 250 on a plate of 200 gives 300 / 200 = 1.5.
  const double estirar = std::max(1.0, (ancho + 50) / d.w);
  // A longer plate grows to the left, so that it stays on the panel.
  const double cx = x - (estirar - 1) * d.w * std::abs(xscale) / 2;
  c.drawSprite(sprite, 0, cx, y, xscale * estirar, yscale);
  double px = cx - ancho * std::abs(xscale) / 2;
  for (const auto& [texto, lit] : partes) {
    c.setColor(lit ? tk::Color{255, 220, 80} : tk::Color{150, 165, 200});
    c.drawText(px, y - 2 * yscale, texto);
    px += c.textWidth(texto) * std::abs(xscale);
  }
}

void boton_idioma::act() {
  tk::Game& g = game();
  const std::string otro = tk::nextLanguage();
  openSaveFile(g);
  quelm_ini_write_string(g, kSection, kClaveIdioma, otro);
  quelm_ini_close(g);
  tk::setLanguage(otro);
}

// --- mas_vel and menos_vel --------------------------------------------------------------------

void mas_vel::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_mas_vel");
  // The settings button that opened the panel already knows the hint's state.
  configuracion* boton = game().first<configuracion>();
  // Without a settings button in the room the state comes from the save file.
  tuto_ = boton ? boton->tuto() : leerTuto(game());
}

void mas_vel::onDraw() {
  drawSelf();
  if (tuto_ == 0) dibujarAyuda(*this, 60, -60);
}

void mas_vel::act() {
  tk::Game& g = game();
  Globals& G = globals(g);
  bool paso = G.xbarra < kCx + 200;  // the marker is not at 20 yet
  // At the right end a tap still goes on while the hint is showing, because it has to record
  // "tuto" and hide the hint.
  if (!paso && tuto_ != 0) return;   // nothing to save
  openSaveFile(g);
  if (paso) {
    // The saved speed is read again and snapped before the step is added: a stored 13 counts as 14
    // and becomes 16, just as the marker goes from -40 to 40.
    quelm_ini_write_real(g, kSection, "velocidad", leerVelocidad(g) + kVelPaso);
    G.xbarra += kPasoBarra;
  }
  // Written only on the first tap; later ones leave the key alone.
  if (quelm_ini_read_real(g, kSection, "tuto", 0.0) == 0)
    quelm_ini_write_real(g, kSection, "tuto", 1.0);
  quelm_ini_close(g);
  tuto_ = 1;
  // The settings button holds its own copy of the state, so its hint has to be cleared separately.
  if (configuracion* boton = g.first<configuracion>()) boton->ocultarAyuda();
}

void menos_vel::onCreate() {
  Button::onCreate();
  sprite = game().assets().sprite("spr_menos_vel");
}

void menos_vel::act() {
  tk::Game& g = game();
  Globals& G = globals(g);
  // xbarra starts on a step and moves by whole steps, so it meets the end of the bar exactly.
  // Stopping here also keeps the saved speed from going below 10.
  if (G.xbarra <= kCx - 200) return;  // the marker is at 10 already
  openSaveFile(g);
  quelm_ini_write_real(g, kSection, "velocidad", leerVelocidad(g) - kVelPaso);
  quelm_ini_close(g);
  G.xbarra -= kPasoBarra;
}

}  // namespace tronkel
