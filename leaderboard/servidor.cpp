// SPDX-License-Identifier: MIT
#include "leaderboard/servidor.h"

#include <charconv>

#include "core/numbers.h"
#include "platform/crypto.h"
#include "platform/http.h"
#include "protocol/score_protocol.h"

namespace tronkel {

namespace {

std::string campo(const std::string& nombre, const std::string& valor) {
  return nombre + "=" + valor;
}

int enviar(tk::Game& g, const char* path, int64_t id, const std::string& nombre, int64_t puntaje) {
  std::string body;
  if (id != -1) body = campo("id", std::to_string(id)) + "&";
  body += campo("NombreUsuario", codificarNombre(nombre)) + "&" +
          campo("puntaje", std::to_string(puntaje)) + "&" +
          campo("secret_key", g.settings().server_secret);
  return g.http().post(direccionServidor(g.settings().server_url, path), body);
}

int pedir(tk::Game& g, const char* path, int64_t id, int no_lines) {
  std::string body = campo("id", std::to_string(id)) + "&" +
                     campo("no_lines", std::to_string(no_lines)) + "&" +
                     campo("secret_key", g.settings().server_secret);
  return g.http().post(direccionServidor(g.settings().server_url, path), body);
}

}  // namespace

std::string direccionServidor(const std::string& base, const std::string& path) {
  size_t end = base.size();
  while (end > 0 && base[end - 1] == '/') --end;
  size_t start = 0;
  while (start < path.size() && path[start] == '/') ++start;
  return base.substr(0, end) + "/" + path.substr(start);
}

std::string codificarNombre(const std::string& nombre) {
  return tk::percentEncode(tk::base64Encode(nombre));
}

int send_score(tk::Game& g, int64_t id, const std::string& nombre, int64_t puntaje) {
  return enviar(g, protocol::kSubmit, id, nombre, puntaje);
}

int send_score_oculto(tk::Game& g, int64_t id, const std::string& nombre, int64_t puntaje) {
  return enviar(g, protocol::kSubmitHidden, id, nombre, puntaje);
}

int get_scores(tk::Game& g, int64_t id, int no_lines) {
  return pedir(g, protocol::kFetch, id, no_lines);
}

int get_scores_oculto(tk::Game& g, int64_t id, int no_lines) {
  return pedir(g, protocol::kFetchHidden, id, no_lines);
}

int verificar_actualizacion_tabla(tk::Game& g, int64_t id) {
  return g.http().post(direccionServidor(g.settings().server_url, protocol::kSeasonCheck),
                       campo("id", std::to_string(id)));
}

std::optional<int64_t> valorRespuestaEnvio(const std::string& respuesta) {
  if (respuesta.size() <= 2 || respuesta[0] != '1' || respuesta[1] != '_') return std::nullopt;
  const char* first = respuesta.data() + 2;
  const char* last = respuesta.data() + respuesta.size();
  for (const char* p = first; p != last; ++p)
    if (*p < '0' || *p > '9') return std::nullopt;
  int64_t valor = 0;
  // An id too long for a whole number is no id the game could keep.
  auto [end, ec] = std::from_chars(first, last, valor);
  if (ec != std::errc() || end != last) return std::nullopt;
  // The save file keeps numbers as reals: a larger id would not read back as itself.
  if (valor > kMayorIdExacto) return std::nullopt;
  return valor;
}

}  // namespace tronkel
