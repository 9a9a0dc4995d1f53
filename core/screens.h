// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

namespace tronkel {

// Every screen of the game by its room name, in the order of the game's flow.
inline const std::vector<std::string>& allScreens() {
  // Built once, on the first call, and shared by every file that includes this header, since the
  // function is inline. The names are plain text the compiler does not check, so a misspelt one
  // still builds.
  static const std::vector<std::string> screens = {"rm_inicio",
                                                   "rm_menu",
                                                   "rm_juego",
                                                   "rm_replay",
                                                   "rm_recompensa",
                                                   "rm_info",
                                                   "rm_tienda_pesonajes",
                                                   "rm_tienda_balas",
                                                   "rm_tienda_canciones",
                                                   "rm_JuegoOculto",
                                                   "rm_perder_juego_oculto",
                                                   "rm_juegoZorvo",
                                                   "rm_replay_juego_zorvo"};
  // Handed out by reference, without a copy: the list is const and lives until the program ends,
  // so a caller may keep the reference.
  return screens;
}

}  // namespace tronkel
