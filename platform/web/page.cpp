// SPDX-License-Identifier: MIT
// The page's ways into the game: the browser's Back and the phone keyboard's text arrive as the
// key and text events a window gets.
#include "platform/web/page.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstring>
#include <string>

// clang-format off
EM_JS(void, tronkel_page_text_input, (int on), {
  if (Module.tronkelTextInput) Module.tronkelTextInput(!!on);
});
// clang-format on

namespace tk::web {

void setTextInput(bool on) { tronkel_page_text_input(on ? 1 : 0); }

}  // namespace tk::web

namespace {

void pushKey(SDL_Scancode scancode, SDL_Keycode sym) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
  }
}

// Text typed on a phone's keyboard, in pieces that fit a text event and never split a
// character.
void pushText(const char* utf8) {
  std::string text = utf8 ? utf8 : "";
  const size_t room = sizeof(SDL_TextInputEvent::text) - 1;
  size_t at = 0;
  while (at < text.size()) {
    size_t n = std::min(room, text.size() - at);
    while (n > 0 && at + n < text.size() && (text[at + n] & 0xC0) == 0x80) --n;
    if (n == 0) break;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::memcpy(e.text.text, text.data() + at, n);
    SDL_PushEvent(&e);
    at += n;
  }
}

}  // namespace

// The browser's Back (history) is the phone's Back key: pressed and released.
extern "C" EMSCRIPTEN_KEEPALIVE void tronkel_web_back() {
  pushKey(SDL_SCANCODE_AC_BACK, SDLK_AC_BACK);
}

// The page's text box changed: so many characters went from the end of the game's field and
// these came after them. Once the box holds text the game's caret is kept at the end of its
// field; the first text typed into an empty box replaces the field's selected suggestion.
extern "C" EMSCRIPTEN_KEEPALIVE void tronkel_web_edit(int erased, const char* utf8, int atEnd) {
  if (atEnd) pushKey(SDL_SCANCODE_END, SDLK_END);
  for (int i = 0; i < erased; ++i) pushKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
  pushText(utf8);
}
