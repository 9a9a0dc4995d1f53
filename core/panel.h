#pragma once
#include "platform/game.h"

namespace tronkel {

// Panels over a screen first dim the whole visible screen: black at 50 % opacity. The shared
// colour is left black and the alpha at 1.
void drawDimming(tk::Game& g);

}  // namespace tronkel
