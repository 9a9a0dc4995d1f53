// SPDX-License-Identifier: MIT
#pragma once
// The user name: the dialog that asks for it and the rule that counts its length.
#include <string>

#include "platform/game.h"
#include "platform/i18n.h"

namespace tronkel {

inline constexpr int kMaxNombre = 15;  // characters, not bytes
// The prompt of the menu, the user button and the play button.
inline constexpr const char* kPreguntaNombre =
    N_("Ingresa un nombre de usuario de máximo 15 caracteres:");

// Characters of a UTF-8 text ("Ñandú" has 5).
int contarCaracteres(const std::string& utf8);
// Opens the name dialog; only its reply will be acted on (its id goes into `msg`).
void pedirNombre(tk::Game& g, const std::string& prompt, const std::string& defecto);

}  // namespace tronkel
