// SPDX-License-Identifier: MIT
#include "menus/control_menu.h"

#include "core/globals.h"
#include "core/save_store.h"
#include "core/sound.h"
#include "menus/boton_mill_puntos.h"
#include "menus/etiquetas.h"
#include "menus/fondo_menu.h"
#include "menus/menu_botones.h"
#include "menus/nombre_usuario.h"
#include "menus/salir.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/i18n.h"
#include "platform/input.h"

namespace tronkel {

namespace {
// Sets up the menu when its controller is created and handles the player's name. onCreate asks for
// a name if none is saved, starts the song and adds the buttons of unlocked modes. A dialog's
// reply goes from onAsync to respuestaNombre, which rejects empty or long texts, lets
// aplicarCodigo act on the rest and then saves the text as the name, even when it was a code.
// Unlocks live both in Globals and in the save file, and a code updates the two together.
constexpr const char* kYaActivado = N_("Ya has activado este código.");
// N_ only marks the text for translation; tk::tr translates it when the message is shown, so it
// follows the language in use then.
constexpr const char* kDesactivado = N_("CÓDIGO DESACTIVADO.");

// Shared by onCreate, for a code saved earlier, and aplicarCodigo, for one just entered, so the
// button appears in the same place either way.
void crearPlayZorvo(tk::Game& g) { g.create<play_zorvo>(890, 850, -1); }
}  // namespace

void control_menu::onCreate() {
  tk::Game& g = game();
  Globals& G = globals(g);
  G.usuario = G.nombreusuario;
  // Seeded before the suggested name below draws its random number.
  g.random().reseed();
  if (G.nombreusuario.empty())
    pedirNombre(
        g, kPreguntaNombre,
        tk::fill(_("Peruano {numero}"), {{"numero", std::to_string(g.random().range(0, 999999))}}));
  // A song that a play-again button paused stays paused.
  tk::SoundId song = g.assets().sound(songName(G.cancionfondo));
  // A song that is already playing is left alone, so coming back to the menu does not start it
  // again.
  if (G.sonido == 1 && !g.audio().isPlaying(song) && !g.audio().isPaused(song))
    g.audio().play(song, true);
  if (G.juegooculto == 1) {
    g.create<boton_play_oculto>(600, 850, 0);
    g.create<mejor_puntaje_oculto>(660, 420, 0);
    g.create<mejor_puntaje_temporada_oculto>(660, 570, 0);
  }
  if (G.codigo2 == 1) crearPlayZorvo(g);
}

void control_menu::onStep() {
  tk::Game& g = game();
  // Checked on each step because an ad can become ready long after the menu opened; the exists
  // test keeps the offer to a single button.
  if (g.ads().rewardedReady() && !g.exists<boton_mill_puntos>())
    g.create<boton_mill_puntos>(1440, 900, 0);
}

void control_menu::onKeyRelease(int code) {
  // While the quit question is open, another press of Back does not ask again.
  if (code == tk::kKeyBack && !game().exists<fondo_salir>()) preguntarSalir(game());
}

void control_menu::onAsync(const tk::AsyncEvent& event) {
  if (event.kind != tk::AsyncKind::Dialog) return;
  // Only the latest name dialog counts, and only when the player confirmed it.
  if (event.id != globals(game()).msg || event.status != 1) return;
  respuestaNombre(event.text);
}

void control_menu::respuestaNombre(const std::string& texto) {
  tk::Game& g = game();
  Globals& G = globals(g);
  // Both rejections return before anything is changed, so the globals and the save file keep the
  // earlier name.
  if (texto.empty()) {
    mensaje(_("Ingresa un nombre válido, vuelve a intentarlo al presionar el botón play"));
    return;
  }
  if (contarCaracteres(texto) > kMaxNombre) {
    mensaje(
        _("Nombre inválido, superaste los 15 caracteres, vuelve a intentarlo al presionar el botón "
          "play"));
    return;
  }
  G.usuario = texto;
  // One opening for the code and the name: the file is written once.
  openSaveFile(g);
  aplicarCodigo(texto);
  quelm_ini_write_string(g, kSection, "usuario", texto);
  // Read back from the file, so the global holds the name as the save returns it.
  G.nombreusuario = quelm_ini_read_string(g, kSection, "usuario", texto);
  quelm_ini_close(g);
}

// Compares the whole text, capitals and spaces included; an ordinary name matches no branch and
// changes nothing. The caller must have the save file open, since escribir writes to it. The
// codigo1, codigo2 and codigo3 unlocks work once and stay on, while the background codes switch
// off when entered again.
void control_menu::aplicarCodigo(const std::string& texto) {
  tk::Game& g = game();
  Globals& G = globals(g);
  // Writes the key and its global in one go, so the running game and the save cannot drift apart.
  auto escribir = [&](const char* clave, int& global, int valor) {
    quelm_ini_write_real(g, kSection, clave, valor);
    global = valor;
  };
  if (texto == "ONU BEL") {
    if (G.codigo1 != 0) return mensaje(tk::tr(kYaActivado));
    escribir("codigo1", G.codigo1, 1);
    mensaje(_("CÓDIGO ACTIVADO. Se ha habilitado un nuevo poder."));
  } else if (texto == "SOL TIMO") {
    if (G.codigo2 != 0) return mensaje(tk::tr(kYaActivado));
    escribir("codigo2", G.codigo2, 1);
    mensaje(_("CÓDIGO ACTIVADO. Se ha habilitado un nuevo modo de juego."));
    crearPlayZorvo(g);
  } else if (texto == "TUCANOVERDES") {
    if (G.codigofondomenu != 1) {
      escribir("codigofondomenu", G.codigofondomenu, 1);
      // The backgrounds on display chose their frame when created, so they have to be told of the
      // change.
      cambiarFondoMenu(g, 1);
      mensaje(
          _("CÓDIGO ACTIVADO. Se ha cambiado el fondo del menú, para desactivar el código vuelve a "
            "introducirlo."));
    } else {
      escribir("codigofondomenu", G.codigofondomenu, 0);
      cambiarFondoMenu(g, 0);
      mensaje(tk::tr(kDesactivado));
    }
  } else if (texto == "LIMONBRAVO") {
    if (G.codigofondojuego != 1) {
      escribir("codigofondojuego", G.codigofondojuego, 1);
      mensaje(
          _("CÓDIGO ACTIVADO. Se ha cambiado el fondo del juego por uno de una calle mexicana "
            "promedio, para desactivar el código vuelve a introducirlo."));
    } else {
      escribir("codigofondojuego", G.codigofondojuego, 0);
      mensaje(tk::tr(kDesactivado));
    }
  } else if (texto == "TEMPLOGRIS47") {
    // Shares codigofondojuego with the branch above, so one background replaces the other: from 1
    // this code goes straight to 2, and only a second entry returns it to 0.
    if (G.codigofondojuego != 2) {
      escribir("codigofondojuego", G.codigofondojuego, 2);
      mensaje(
          _("CÓDIGO ACTIVADO. Se ha cambiado el fondo del juego por uno de una calle peruana "
            "promedio, para desactivar el código vuelve a introducirlo."));
    } else {
      escribir("codigofondojuego", G.codigofondojuego, 0);
      mensaje(tk::tr(kDesactivado));
    }
  } else if (texto == "KOBALT NUEZ") {
    if (G.codigo3 != 0) return mensaje(tk::tr(kYaActivado));
    escribir("codigo3", G.codigo3, 1);
    mensaje(_("CÓDIGO ACTIVADO. Se ha habilitado un nuevo poder superespecial."));
  }
}

void control_menu::mensaje(const std::string& texto) { game().dialogs().message(texto); }

void control_menu::onDraw() {
  tk::Canvas& c = game().canvas();
  c.setColor(tk::kWhite);
  c.setFont(game().assets().font("ftn_puntaje"));
  c.setHAlign(tk::HAlign::Right);
  c.setVAlign(tk::VAlign::Middle);
  c.drawText(1160, 100, "TRONKEL - THE GAME");
}

}  // namespace tronkel
