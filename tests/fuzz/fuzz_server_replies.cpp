// SPDX-License-Identifier: MIT
// The submission and season replies of both tables, read by the game's own handlers: nothing
// crashes, and an id is only ever one the save file holds exactly.
#include "core/numbers.h"
#include "leaderboard/envio_puntaje.h"
#include "leaderboard/servidor.h"
#include "leaderboard/verificar_actualizacion.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tronkel;
  Session& s = fuzz::session("rm_menu");
  tk::Game& g = s.game();
  Globals& G = s.globals();
  G.iduser = 57;
  G.iduseroculto = 58;
  G.puntajeMaxTemporada = 1200;
  const std::string reply = fuzz::text(data, size);
  if (auto v = valorRespuestaEnvio(reply))
    fuzz::require(*v >= 0 && *v <= kMayorIdExacto, "an id the file holds exactly");
  leerRespuestaEnvio(g, size % 2 ? Tabla::Principal : Tabla::Oculta, reply);
  g.frame();
  // A season check with this reply, answered as the server would.
  g.destroyAll<verificar_actualizacion_puntaje>();
  g.create<verificar_actualizacion_puntaje>(0, 0, 0);
  auto& requests = s.http().requests();
  if (!requests.empty()) s.http().answer(requests.back().handle, 0, reply);
  g.frame();
  fuzz::require(G.iduser == -1 || (G.iduser >= 0 && G.iduser <= kMayorIdExacto), "a usable id");
  requests.clear();
  g.log().clear();
  return 0;
}
