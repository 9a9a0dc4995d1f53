// SPDX-License-Identifier: MIT
#include "platform/sdl/dialog_overlay.h"
#include "platform/i18n.h"

#include <algorithm>

#include "platform/canvas.h"

namespace tk::sdl {

namespace {
// Keeps dialogs in a queue and shows the front one over the game. textInput and message append an
// entry; key, text and the pointer calls act on the front entry until finish removes it, which
// posts a text box's answer to the game. draw computes the layout with the canvas and stores it in
// last_, so that partAt can test pointer positions against the boxes last drawn. The layout is in
// display units, and draw adds the game's view offset. Caret offsets are bytes, moved by whole
// characters through prevChar and nextChar.
constexpr double kPanelW = 1100, kPad = 50, kFieldH = 84, kButtonW = 300, kButtonH = 90;
constexpr tk::Color kInk{20, 24, 40}, kRim{40, 70, 140}, kPaper{250, 250, 252};
constexpr tk::Color kFieldBack{232, 236, 244}, kConfirm{40, 140, 230}, kCancel{150, 156, 170};
constexpr tk::Color kSelection{50, 110, 210};

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Steps back over continuation bytes to the start of a character. In "aé", bytes 61 C3 A9, offset
// 3 passes A9 at 2 and stops at 1.
size_t prevChar(const std::string& s, size_t i) {
  if (i == 0) return 0;
  do --i;
  while (i > 0 && continuation(static_cast<unsigned char>(s[i])));
  return i;
}
size_t nextChar(const std::string& s, size_t i) {
  if (i >= s.size()) return s.size();
  do ++i;
  while (i < s.size() && continuation(static_cast<unsigned char>(s[i])));
  return i;
}
// Counts the bytes that start a character, so "aé" gives 2 for its 3 bytes.
int countChars(const std::string& s) {
  return int(std::count_if(s.begin(), s.end(),
                           [](char b) { return !continuation(static_cast<unsigned char>(b)); }));
}

// Breaks a text into lines no wider than width, at blanks where it can.
std::vector<std::string> wrap(tk::Canvas& c, const std::string& text, double width) {
  std::vector<std::string> out;
  for (const std::string& para : tk::splitLines(text)) {
    std::string line;
    size_t i = 0;
    // The <= lets an empty paragraph through once, so it still yields an empty line.
    while (i <= para.size()) {
      size_t j = para.find(' ', i);
      if (j == std::string::npos) j = para.size();
      std::string word = para.substr(i, j - i);
      std::string tryLine = line.empty() ? word : line + " " + word;
      // A word wider than the whole line is not split: when line is empty it is taken whatever its
      // width.
      if (!line.empty() && c.textWidth(tryLine) > width) {
        out.push_back(line);
        line = word;
      } else {
        line = tryLine;
      }
      i = j + 1;
    }
    out.push_back(line);
  }
  return out;
}

void box(tk::Canvas& c, const tk::Box& b, tk::Color fill, tk::Color rim, double rimWidth) {
  // draw sets alpha to 0.5 to dim the game, so it has to go back to opaque before a box is drawn.
  c.setAlpha(1);
  c.setColor(rim);
  c.drawRect(b.left, b.top, b.right, b.bottom);
  c.setColor(fill);
  c.drawRect(b.left + rimWidth, b.top + rimWidth, b.right - rimWidth, b.bottom - rimWidth);
}
}  // namespace

int DialogOverlay::textInput(const std::string& prompt, const std::string& defaultText) {
  Pending p;
  p.id = nextId_++;
  p.input = true;
  p.prompt = prompt;
  p.text = defaultText;
  p.caret = p.text.size();
  p.selected = !p.text.empty();  // as desktop dialogs open: typing replaces the suggestion
  queue_.push_back(std::move(p));
  return queue_.back().id;
}

int DialogOverlay::message(const std::string& text) {
  messages_.push_back(text);
  Pending p;
  p.id = nextId_++;
  p.prompt = text;
  queue_.push_back(std::move(p));
  return queue_.back().id;
}

const std::string& DialogOverlay::typed() const {
  static const std::string none;
  return queue_.empty() ? none : queue_.front().text;
}

size_t DialogOverlay::caret() const { return queue_.empty() ? 0 : queue_.front().caret; }

bool DialogOverlay::selected() const { return !queue_.empty() && queue_.front().selected; }

void DialogOverlay::finish(bool confirmed) {
  if (queue_.empty()) return;
  // The entry leaves the queue and the state is reset before the answer is posted. Clearing
  // pressed_ keeps a press begun on this dialog from acting on the next one, and clearing laidOut_
  // makes partAt work out new boxes.
  Pending p = std::move(queue_.front());
  queue_.pop_front();
  pressed_ = Part::None;
  laidOut_ = false;
  blink_ = 0;
  // A message box is only seen; the text box answers with what was typed.
  if (p.input) game_.post(tk::AsyncEvent::dialog(p.id, confirmed ? 1 : 0, confirmed ? p.text : ""));
}

void DialogOverlay::key(tk::OverlayKey k) {
  if (queue_.empty()) return;
  // finish pops this entry, so p must not be used after calling it.
  Pending& p = queue_.front();
  if (!p.input) {
    if (k == tk::OverlayKey::Enter || k == tk::OverlayKey::Escape) finish(true);
    return;
  }
  blink_ = 0;  // the caret shows while it moves
  if (p.selected) {
    p.selected = false;
    switch (k) {
      case tk::OverlayKey::Backspace:
      case tk::OverlayKey::Delete:
        p.text.clear();
        p.caret = 0;
        return;
      case tk::OverlayKey::Left:  // the selection collapses to the end the arrow points at
      case tk::OverlayKey::Home:
        p.caret = 0;
        return;
      case tk::OverlayKey::Right:
      case tk::OverlayKey::End:
        p.caret = p.text.size();
        return;
      // Enter and Escape go on to the switch below with the suggested text intact.
      default:
        break;
    }
  }
  switch (k) {
    case tk::OverlayKey::Enter:
      finish(true);
      break;
    case tk::OverlayKey::Escape:
      finish(false);
      break;
    case tk::OverlayKey::Backspace:
      if (p.caret > 0) {
        size_t from = prevChar(p.text, p.caret);
        p.text.erase(from, p.caret - from);
        p.caret = from;
      }
      break;
    case tk::OverlayKey::Delete:
      if (p.caret < p.text.size()) p.text.erase(p.caret, nextChar(p.text, p.caret) - p.caret);
      break;
    case tk::OverlayKey::Left:
      p.caret = prevChar(p.text, p.caret);
      break;
    case tk::OverlayKey::Right:
      p.caret = nextChar(p.text, p.caret);
      break;
    case tk::OverlayKey::Home:
      p.caret = 0;
      break;
    case tk::OverlayKey::End:
      p.caret = p.text.size();
      break;
  }
}

void DialogOverlay::text(const std::string& utf8) {
  if (queue_.empty() || !queue_.front().input) return;
  Pending& p = queue_.front();
  // Typed text only: control characters (a pasted line break, a tab) stay out of a name.
  std::string clean;
  for (char ch : utf8)
    if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) clean += ch;
  // Tested on the cleaned text, so input made of control characters alone does not wipe the
  // suggestion.
  if (p.selected && !clean.empty()) {
    p.text.clear();
    p.caret = 0;
  }
  if (!clean.empty()) p.selected = false;
  // Counted after a selected text was cleared, so typing over it has the whole field free. What
  // exceeds the room is cut from the end of the new text: with 198 characters there and 5 typed, 2
  // go in.
  int room = kMaxChars - countChars(p.text);
  while (!clean.empty() && countChars(clean) > room) clean.erase(prevChar(clean, clean.size()));
  p.text.insert(p.caret, clean);
  p.caret += clean.size();
  blink_ = 0;
}

DialogOverlay::Layout DialogOverlay::layout(tk::Canvas* c) const {
  Layout l;
  if (queue_.empty()) return l;
  const Pending& p = queue_.front();
  // Wrapping needs a canvas to measure with. Without one, the lines and line height of the last
  // drawing are used again and the boxes are placed from those.
  if (c) {
    c->setFont(fonts_.prompt);
    l.lines = wrap(*c, p.prompt, kPanelW - 2 * kPad);
    l.lineHeight = c->textHeight("Ág");
  } else {
    l = last_;
  }
  double textH = double(l.lines.size()) * l.lineHeight;
  double h = kPad + textH + (p.input ? 36 + kFieldH : 0) + 44 + kButtonH + kPad * 0.8;
  double cx = tk::kDisplayWidth / 2.0, cy = tk::kDisplayHeight / 2.0;
  l.panel = {cx - kPanelW / 2, cy - h / 2, cx + kPanelW / 2, cy + h / 2};
  double y = l.panel.top + kPad + textH;
  if (p.input) {
    y += 36;
    l.field = {l.panel.left + kPad, y, l.panel.right - kPad, y + kFieldH};
    y += kFieldH;
  }
  y += 44;
  if (p.input) {
    l.confirm = {cx + 30, y, cx + 30 + kButtonW, y + kButtonH};
    l.cancel = {cx - 30 - kButtonW, y, cx - 30, y + kButtonH};
  } else {
    l.confirm = {cx - kButtonW / 2, y, cx + kButtonW / 2, y + kButtonH};
  }
  return l;
}

DialogOverlay::Part DialogOverlay::partAt(double x, double y) const {
  if (queue_.empty()) return Part::None;
  Layout l = laidOut_ ? last_ : layout(nullptr);
  // The buttons lie inside the panel, so they have to be tested before it.
  if (l.confirm.contains(x, y)) return Part::Confirm;
  // A layout made without a canvas can still hold the cancel box of an earlier text input, which a
  // message box must not react to.
  if (queue_.front().input && l.cancel.contains(x, y)) return Part::Cancel;
  return l.panel.contains(x, y) ? Part::Panel : Part::Outside;
}

void DialogOverlay::pointerDown(double x, double y) {
  // This gives None when no dialog is open, so the test for Panel below also guards
  // queue_.front().
  pressed_ = partAt(x, y);
  // A click in the field puts the caret at the end of the text, to edit rather than replace.
  if (pressed_ == Part::Panel && queue_.front().input && last_.field.contains(x, y) &&
      queue_.front().selected) {
    queue_.front().selected = false;
    queue_.front().caret = queue_.front().text.size();
  }
}

void DialogOverlay::pointerUp(double x, double y) {
  if (queue_.empty()) return;
  Part was = pressed_, now = partAt(x, y);
  pressed_ = Part::None;
  if (was == Part::None) return;  // the finger went down before this dialog came up
  if (!queue_.front().input) {
    finish(true);  // a message box closes on a tap anywhere
    return;
  }
  // Press and release must hit the same button; sliding off before letting go does nothing.
  if (was == now && now == Part::Confirm) finish(true);
  if (was == now && now == Part::Cancel) finish(false);
}

void DialogOverlay::draw(tk::Canvas& c) {
  if (queue_.empty()) return;
  // The game's shared text settings are its own: they come back as the game left them.
  tk::TextSettings saved = c.text();
  const Pending& p = queue_.front();
  Layout l = layout(&c);
  // Kept without the view offset, because partAt compares it with pointer positions directly.
  last_ = l;
  laidOut_ = true;
  ++blink_;
  // Drawn in display units whatever the game's view.
  double vx = game_.viewX(), vy = game_.viewY();
  auto at = [&](tk::Box b) {
    return tk::Box{b.left + vx, b.top + vy, b.right + vx, b.bottom + vy};
  };

  c.setColor(tk::kBlack);
  c.setAlpha(0.5);
  c.drawRect(vx, vy, vx + tk::kDisplayWidth, vy + tk::kDisplayHeight);
  // The shadow reaches 4 units past the panel at the sides and 12 below; the panel drawn next
  // covers the rest.
  box(c, at({l.panel.left - 4, l.panel.top + 8, l.panel.right + 4, l.panel.bottom + 12}),
      tk::Color{10, 12, 24}, tk::Color{10, 12, 24}, 0);
  box(c, at(l.panel), kPaper, kRim, 6);

  c.setColor(kInk);
  c.setFont(fonts_.prompt);
  c.setHAlign(p.input ? tk::HAlign::Left : tk::HAlign::Center);
  c.setVAlign(tk::VAlign::Top);
  double tx = p.input ? l.panel.left + kPad : tk::kDisplayWidth / 2.0;
  for (size_t i = 0; i < l.lines.size(); ++i)
    c.drawText(tx + vx, l.panel.top + kPad + double(i) * l.lineHeight + vy, l.lines[i]);

  if (p.input) {
    box(c, at(l.field), kFieldBack, kRim, 3);
    c.setFont(fonts_.field);
    c.setColor(kInk);
    c.setHAlign(tk::HAlign::Left);
    c.setVAlign(tk::VAlign::Middle);
    // A long text shows the part around the caret.
    double room = l.field.right - l.field.left - 40;
    size_t from = 0;
    // Drops characters from the left until the text up to the caret fits, here in 1000 - 40 = 960
    // units. The second loop then trims what follows the caret and stops there at the latest, so
    // the caret stays in view.
    while (from < p.caret && c.textWidth(p.text.substr(from, p.caret - from)) > room)
      from = nextChar(p.text, from);
    size_t to = p.text.size();
    while (to > p.caret && c.textWidth(p.text.substr(from, to - from)) > room)
      to = prevChar(p.text, to);
    double fy = (l.field.top + l.field.bottom) / 2;
    const std::string shown = p.text.substr(from, to - from);
    if (p.selected) {
      c.setColor(kSelection);
      c.drawRect(l.field.left + 16 + vx, fy - 28 + vy, l.field.left + 24 + c.textWidth(shown) + vx,
                 fy + 28 + vy);
      c.setColor(tk::kWhite);
    }
    c.drawText(l.field.left + 20 + vx, fy + vy, shown);
    // After a reset of blink_, drawings 1 to 29 show the caret and 30 to 59 hide it.
    if (!p.selected && (blink_ / 30) % 2 == 0) {
      double cx = l.field.left + 20 + c.textWidth(p.text.substr(from, p.caret - from));
      c.drawRect(cx + vx, fy - 26 + vy, cx + 3 + vx, fy + 26 + vy);
    }
  }

  auto button = [&](const tk::Box& b, tk::Color colour, const char* label, bool down) {
    // A pressed button is only drawn smaller, and its label follows the centre; the box that the
    // pointer hits stays the same.
    tk::Box s = down ? tk::Box{b.left + 6, b.top + 4, b.right - 6, b.bottom - 4} : b;
    box(c, at(s), colour,
        tk::Color{uint8_t(colour.r / 2), uint8_t(colour.g / 2), uint8_t(colour.b / 2)}, 3);
    c.setColor(tk::kWhite);
    c.setFont(fonts_.button);
    c.setHAlign(tk::HAlign::Center);
    c.setVAlign(tk::VAlign::Middle);
    c.drawText(s.centreX() + vx, s.centreY() + vy, label);
  };
  button(l.confirm, kConfirm, _("Aceptar"), pressed_ == Part::Confirm);
  if (p.input) button(l.cancel, kCancel, _("Cancelar"), pressed_ == Part::Cancel);
  c.text() = saved;
}

}  // namespace tk::sdl
