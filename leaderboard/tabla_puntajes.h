#pragma once
// The table text that the server sends and its drawing as columns. The text is rows, each
// closed by "|"; a row is rank, id, name (Base64 of its UTF-8) and score, joined by "-".
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace tronkel {

// Cuts the text at every separator (which may be longer than one character) into one piece more
// than it holds; with dropEmpty other than 0 the empty pieces are left out.
std::vector<std::string> string_split_online(const std::string& separator, const std::string& text,
                                             int dropEmpty);

// Draws a header row and the rows of the table from (x, y) down, in the canvas's font, colour
// and vertical alignment; the player's own row in the highlight colour. Leaves the horizontal
// alignment at left.
void draw_text_highscore(tk::Canvas& c, double x, double y, const std::string& nameHeader,
                         const std::string& scoreHeader, const std::string& table, int64_t playerId,
                         tk::Color highlight);

}  // namespace tronkel
