// SPDX-License-Identifier: MIT
#pragma once
// The window's dialogs, drawn over the dimmed game: a text-input box (typed UTF-8, a caret,
// Backspace and Delete, Enter or its button to confirm, Escape or its button to cancel; the
// suggested text opens selected, so typing replaces it) and a
// message box that closes on a tap. Dialogs wait in line and show one at a time; a text input's
// answer goes back to the game as an AsyncEvent of kind Dialog with its request id.
#include <deque>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/game.h"
#include "platform/overlay.h"

namespace tk::sdl {

class DialogOverlay : public tk::Dialogs, public tk::Overlay {
 public:
  struct Fonts {
    tk::FontId prompt = tk::kNoFont;  // the prompt and the message
    tk::FontId field = tk::kNoFont;   // the typed text
    tk::FontId button = tk::kNoFont;
  };
  static constexpr int kMaxChars = 200;  // a text field holds at most this many characters

  DialogOverlay(tk::Game& game, Fonts fonts) : game_(game), fonts_(fonts) {}

  // --- tk::Dialogs --------------------------------------------------------------------------
  int textInput(const std::string& prompt, const std::string& defaultText) override;
  int message(const std::string& text) override;
  bool open() const override { return !queue_.empty(); }
  const std::vector<std::string>& messages() const override { return messages_; }

  // --- tk::Overlay --------------------------------------------------------------------------
  bool shown() const override { return open(); }
  bool wantsText() const override { return open() && queue_.front().input; }
  void pointerDown(double x, double y) override;
  void pointerUp(double x, double y) override;
  void key(tk::OverlayKey k) override;
  void text(const std::string& utf8) override;
  void draw(tk::Canvas& c) override;

  // The dialog on show: its typed text, the caret (a byte offset at a character start) and
  // whether the whole text is selected.
  const std::string& typed() const;
  size_t caret() const;
  bool selected() const;

 private:
  struct Pending {
    int id = 0;
    bool input = false;
    std::string prompt;  // the prompt, or the message
    std::string text;    // what is typed
    size_t caret = 0;
    bool selected = false;  // the whole text: the next typing, Backspace or Delete replaces it
  };
  enum class Part { None, Confirm, Cancel, Panel, Outside };
  struct Layout {
    tk::Box panel, field, confirm, cancel;
    std::vector<std::string> lines;
    double lineHeight = 0;
  };
  Layout layout(tk::Canvas* c) const;
  Part partAt(double x, double y) const;
  void finish(bool confirmed);

  tk::Game& game_;
  Fonts fonts_;
  std::deque<Pending> queue_;
  std::vector<std::string> messages_;
  int nextId_ = 1;
  Part pressed_ = Part::None;
  Layout last_;  // the layout of the last drawing, which the pointer hits against
  bool laidOut_ = false;
  unsigned blink_ = 0;
};

}  // namespace tk::sdl
