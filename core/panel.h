// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/game.h"

namespace tronkel {

// Panels over a screen first dim the whole visible screen: black at 50 % opacity. The shared
// colour is left black and the alpha at 1.
void drawDimming(tk::Game& g);

// A button's or label's words: white with a black outline 3 pixels wide, centred both ways on
// the point.
void drawCaption(tk::Game& g, double x, double y, const char* font, const std::string& text);

// The same words on a dark rounded plate that fits them, for captions over a busy picture; the
// plate's top edge is at y and the words are centred on it.
void drawCaptionOnPlate(tk::Game& g, double x, double y, const char* font, const std::string& text);

}  // namespace tronkel
