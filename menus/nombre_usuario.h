#pragma once
// The user name: the dialog that asks for it and the rule that counts its length.
#include <string>

#include "platform/game.h"

namespace tronkel {

inline constexpr int kMaxNombre = 15;  // characters, not bytes
// The menu's and the user button's prompt, and the play button's with the accent.
inline constexpr const char* kPreguntaNombre =
    "Ingresa un nombre de usuario de maximo 15 caracteres:";
inline constexpr const char* kPreguntaNombrePlay =
    "Ingresa un nombre de usuario de máximo 15 caracteres:";

// Characters of a UTF-8 text ("Ñandú" has 5).
int contarCaracteres(const std::string& utf8);
// Opens the name dialog; only its reply will be acted on (its id goes into `msg`).
void pedirNombre(tk::Game& g, const std::string& prompt, const std::string& defecto);

}  // namespace tronkel
