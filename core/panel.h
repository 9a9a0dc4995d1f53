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

}  // namespace tronkel
