// SPDX-License-Identifier: MIT
#include "platform/headless/recording_canvas.h"

namespace tk {

void RecordingCanvas::beginFrame(double viewX, double viewY) {
  // Ends the life of every pointer handed out by texts(), findText() and spritesNamed() for the
  // previous frame.
  ops_.clear();
  // Without this a clip left set at the end of one frame would be recorded on the next frame's
  // shapes and texts.
  clip_.reset();
  viewX_ = viewX;
  viewY_ = viewY;
}

DrawOp& RecordingCanvas::next(DrawOp::Kind k) {
  // The reference holds only until the next record is added, since growing the vector may move its
  // elements. Callers fill it in at once and don't keep it.
  DrawOp& op = ops_.emplace_back();
  op.kind = k;
  return op;
}

// Copies the settings as they stand at the call, so changing colour or font later in the frame
// doesn't alter records already made.
DrawOp& RecordingCanvas::base(DrawOp::Kind k) {
  DrawOp& op = next(k);
  op.color = text_.color;
  op.alpha = text_.alpha;
  op.font = text_.font;
  op.halign = text_.halign;
  op.valign = text_.valign;
  op.clip = clip_;
  return op;
}

void RecordingCanvas::drawSprite(SpriteId sprite, int frame, double x, double y, double xscale,
                                 double yscale, double angle, Color blend, double alpha) {
  // Colour and alpha come as arguments here, so the shared text settings are bypassed.
  DrawOp& op = next(DrawOp::Sprite);
  op.sprite = sprite;
  op.frame = frame;
  op.x = x;
  op.y = y;
  op.xscale = xscale;
  op.yscale = yscale;
  op.angle = angle;
  op.color = blend;
  op.alpha = alpha;
}

void RecordingCanvas::drawText(double x, double y, const std::string& utf8) {
  DrawOp& op = base(DrawOp::Text);
  op.x = x;
  op.y = y;
  op.text = utf8;
}

void RecordingCanvas::drawTextOutlined(double x, double y, const std::string& utf8, Color outline,
                                       double width) {
  DrawOp& op = base(DrawOp::TextOutlined);
  op.x = x;
  op.y = y;
  op.text = utf8;
  op.back = outline;
  op.amount = width;
}

void RecordingCanvas::drawRect(double x1, double y1, double x2, double y2, bool outline) {
  DrawOp& op = base(DrawOp::Rect);
  op.x = x1;
  op.y = y1;
  op.x2 = x2;
  op.y2 = y2;
  op.outline = outline;
}

void RecordingCanvas::drawCircle(double x, double y, double r, bool outline) {
  DrawOp& op = base(DrawOp::Circle);
  op.x = x;
  op.y = y;
  // The radius sits in x2, and y2 stays 0; readers have to check kind before taking x2 as a
  // corner.
  op.x2 = r;
  op.outline = outline;
}

void RecordingCanvas::drawHealthBar(double x1, double y1, double x2, double y2, double amount,
                                    Color back, Color minColor, Color maxColor, int direction,
                                    bool showBack, bool showBorder) {
  DrawOp& op = base(DrawOp::HealthBar);
  op.x = x1;
  op.y = y1;
  op.x2 = x2;
  op.y2 = y2;
  op.amount = amount;
  op.back = back;
  op.minColor = minColor;
  op.maxColor = maxColor;
  // The bar borrows fields that mean something else for other kinds: frame holds the direction,
  // outline the border flag, and xscale is 1 or 0 for whether the back is shown.
  op.frame = direction;
  op.outline = showBorder;
  op.xscale = showBack ? 1 : 0;
}

double RecordingCanvas::measured(char what, const std::string& utf8) {
  // Font 3 and the text "Hi" measured for width give "w3", a newline, then "Hi". The newline ends
  // the font number, so font 1 with "2x" and font 12 with "x" get different keys. key_ is a member
  // so its memory is reused between calls.
  key_.assign(1, what);
  key_.append(std::to_string(text_.font));
  key_.push_back('\n');
  key_.append(utf8);
  auto it = measured_.find(key_);
  if (it != measured_.end()) return it->second;
  double size = what == 'w' ? measureTextWidth(measure_, assets_, text_.font, utf8)
                            : measureTextHeight(measure_, assets_, text_.font, utf8);
  // The whole cache goes at 4096 entries, before the new one is added, so it never holds more than
  // that; texts still in use are simply measured again.
  if (measured_.size() >= 4096) measured_.clear();  // texts that change every frame
  measured_.emplace(key_, size);
  return size;
}

double RecordingCanvas::textWidth(const std::string& utf8) { return measured('w', utf8); }
double RecordingCanvas::textHeight(const std::string& utf8) { return measured('h', utf8); }

std::vector<const DrawOp*> RecordingCanvas::texts() const {
  std::vector<const DrawOp*> out;
  for (const auto& op : ops_)
    if (op.kind == DrawOp::Text || op.kind == DrawOp::TextOutlined) out.push_back(&op);
  return out;
}

// Matches the whole text exactly and returns the earliest drawn, or nullptr when none matches. The
// pointer leads into ops_.
const DrawOp* RecordingCanvas::findText(const std::string& text) const {
  for (const auto& op : ops_)
    if ((op.kind == DrawOp::Text || op.kind == DrawOp::TextOutlined) && op.text == text) return &op;
  return nullptr;
}

std::vector<const DrawOp*> RecordingCanvas::spritesNamed(const std::string& spriteName) const {
  std::vector<const DrawOp*> out;
  // The name is resolved once, so the loop compares ids only.
  SpriteId id = assets_.findSprite(spriteName);
  for (const auto& op : ops_)
    if (op.kind == DrawOp::Sprite && op.sprite == id) out.push_back(&op);
  return out;
}

}  // namespace tk
