// SPDX-License-Identifier: MIT
#pragma once
// What the game's window needs from the page around its canvas.
namespace tk::web {

// Asks the page for the text box that brings up a phone's keyboard (on) or lets it go (off).
void setTextInput(bool on);

}  // namespace tk::web

// The browser's Back, as the phone's Back key: a press and a release for the next pump.
extern "C" void tronkel_web_back();
