// SPDX-License-Identifier: MIT
#include "core/creditos.h"

namespace tronkel {

std::string lineaVersion(const std::string& version) {
  return tk::fill(_("Versión {version}"), {{"version", version}});
}

const char* hechoCon() {
#ifdef __EMSCRIPTEN__
  // The page reaches the network through the browser and hashes with Nettle.
  return N_("Hecho con SDL, FreeType, las fuentes DejaVu y Nettle");
#else
  return N_("Hecho con SDL, FreeType, las fuentes DejaVu, libcurl y OpenSSL");
#endif
}

}  // namespace tronkel
