// SPDX-License-Identifier: MIT
#include "menus/nombre_usuario.h"

#include "core/globals.h"
#include "platform/dialogs.h"
#include "platform/i18n.h"

namespace tronkel {

int contarCaracteres(const std::string& utf8) {
  int n = 0;
  for (unsigned char b : utf8)
    if ((b & 0xC0) != 0x80) ++n;  // every byte but a continuation starts a character
  return n;
}

void pedirNombre(tk::Game& g, const std::string& prompt, const std::string& defecto) {
  globals(g).msg = g.dialogs().textInput(tk::tr(prompt), defecto);
}

}  // namespace tronkel
