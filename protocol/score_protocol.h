// SPDX-License-Identifier: MIT
#pragma once
// What the game and the score server agree on: the five paths under the server's base address
// and the table text, rows each closed by "|" of rank, id, name (Base64 of its UTF-8) and score
// joined by "-". Neither separator is a Base64 letter, so a name can never break a row.
#include <cstdint>
#include <string>

namespace tronkel::protocol {

inline constexpr const char* kSubmit = "Tronkel/EnviarDatos.php";
inline constexpr const char* kSubmitHidden = "Tronkel/EnviarDatosJuegoOculto.php";
inline constexpr const char* kFetch = "Tronkel/RecibirDatos.php";
inline constexpr const char* kFetchHidden = "Tronkel/RecibirDatosJuegoOculto.php";
inline constexpr const char* kSeasonCheck = "Tronkel/VerificarAtualizacionTabla.php";

inline constexpr char kRowEnd = '|';
inline constexpr char kFieldSeparator = '-';
// A table without rows. Not the empty text, which the game takes for a failed attempt and asks
// again: this one it draws as the header alone.
inline constexpr const char* kEmptyTable = " ";

// One row of the table text, closed by its "|"; the name is Base64-encoded here.
std::string tableRow(const std::string& rank, int64_t id, const std::string& name, int64_t score);

}  // namespace tronkel::protocol
