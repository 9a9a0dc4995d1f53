// SPDX-License-Identifier: MIT
#pragma once
// The table text that the server sends and its drawing as columns. The text is rows, each
// closed by "|"; a row is rank, id, name (Base64 of its UTF-8) and score, joined by "-".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace tronkel {

// Cuts the text at every separator (which may be longer than one character) into one piece more
// than it holds; with dropEmpty other than 0 the empty pieces are left out.
std::vector<std::string> string_split_online(const std::string& separator, const std::string& text,
                                             int dropEmpty);

// A table laid out for one font, position and board: its cells cut to their columns and each
// row's height. Working it out measures every cell, so it is done once per reply, not per frame.
struct TablaMaquetada {
  struct Fila {
    std::string puesto, id, nombre, puntaje;
    double alto = 0;
  };
  std::vector<Fila> filas;  // the header first; rows below a board's bottom are left out
  double xPuesto = 0, xNombre = 0, xPuntaje = 0;
  double y = 0;
  std::optional<tk::Box> board;
};

// Lays out a header row and the rows of the table from (x, y) down, in the canvas's font. With a
// board, every row is cut to it, and a rank, name or score too wide for it ends in "…" so that
// the other columns stay on the board.
TablaMaquetada maquetar_highscore(tk::Canvas& c, double x, double y, const std::string& nameHeader,
                                  const std::string& scoreHeader, const std::string& table,
                                  const std::optional<tk::Box>& board = std::nullopt);

// Draws a laid-out table in the canvas's colour and vertical alignment; the player's own row in
// the highlight colour. Leaves the horizontal alignment at left.
void dibujar_highscore(tk::Canvas& c, const TablaMaquetada& tabla, int64_t playerId,
                       tk::Color highlight);

// Both at once, for a table drawn once.
void draw_text_highscore(tk::Canvas& c, double x, double y, const std::string& nameHeader,
                         const std::string& scoreHeader, const std::string& table, int64_t playerId,
                         tk::Color highlight, const std::optional<tk::Box>& board = std::nullopt);

// The text cut at a character boundary and ended with "…" so that it is at most maxWidth wide in
// the canvas's font (only "…", or nothing, when even that is too wide); unchanged when it fits.
std::string recortar(tk::Canvas& c, const std::string& utf8, double maxWidth);

}  // namespace tronkel
