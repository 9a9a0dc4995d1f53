// SPDX-License-Identifier: MIT
#pragma once
// The score server's requests: form posts to the server's base address, each returning its
// handle at once; the replies come back as asynchronous events with that handle.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/game.h"

namespace tronkel {

// Lines of a table that the panels ask for.
inline constexpr int kLineasTabla = 10;

// The base address and a path under it, with exactly one "/" between them.
std::string direccionServidor(const std::string& base, const std::string& path);
// The user name as the server wants it: Base64 of its UTF-8 bytes, then percent-encoded.
std::string codificarNombre(const std::string& nombre);

// Submissions of a season best; the id goes along once the server has handed one out.
int send_score(tk::Game& g, int64_t id, const std::string& nombre, int64_t puntaje);
int send_score_oculto(tk::Game& g, int64_t id, const std::string& nombre, int64_t puntaje);
// The top lines of a table; the id goes along even while it is -1.
int get_scores(tk::Game& g, int64_t id, int no_lines);
int get_scores_oculto(tk::Game& g, int64_t id, int no_lines);
// Has the table been renewed for this id? Both tables ask at the same address.
int verificar_actualizacion_tabla(tk::Game& g, int64_t id);

// The id that a submission reply carries: "1_" and decimal digits only (leading zeros allowed).
// Nothing for any other reply, nor for digits beyond the range of a whole number.
std::optional<int64_t> valorRespuestaEnvio(const std::string& respuesta);

}  // namespace tronkel
