// SPDX-License-Identifier: MIT
#pragma once
// The headless canvas: draws nothing, keeps what the last frame drew so that tests can read it.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"

namespace tk {

struct DrawOp {
  enum Kind { Sprite, Text, TextOutlined, Rect, Circle, HealthBar } kind = Sprite;
  SpriteId sprite = kNoSprite;
  int frame = 0;
  double x = 0, y = 0, x2 = 0, y2 = 0;
  double xscale = 1, yscale = 1, angle = 0, alpha = 1;
  Color color = kWhite;  // the blend of a sprite, the shared colour otherwise
  std::string text;
  FontId font = kNoFont;
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool outline = false;
  double amount = 0;  // health bar fill
  Color minColor, maxColor, back;
  std::optional<Box> clip;  // the box it was cut to
};

class RecordingCanvas : public Canvas {
 public:
  RecordingCanvas(const Assets& assets, TextMeasure* measure = nullptr)
      : assets_(assets), measure_(measure) {}
  void setMeasure(TextMeasure* m) {
    measure_ = m;
    measured_.clear();
  }

  void beginFrame(double viewX, double viewY) override;
  void endFrame() override {}
  void drawSprite(SpriteId sprite, int frame, double x, double y, double xscale, double yscale,
                  double angle, Color blend, double alpha) override;
  void drawText(double x, double y, const std::string& utf8) override;
  void drawTextOutlined(double x, double y, const std::string& utf8, Color outline,
                        double width) override;
  void drawRect(double x1, double y1, double x2, double y2, bool outline) override;
  void drawCircle(double x, double y, double r, bool outline) override;
  void drawHealthBar(double x1, double y1, double x2, double y2, double amount, Color back,
                     Color minColor, Color maxColor, int direction, bool showBack,
                     bool showBorder) override;
  double textWidth(const std::string& utf8) override;
  double textHeight(const std::string& utf8) override;

  // What the last frame drew, in drawing order.
  const std::vector<DrawOp>& ops() const { return ops_; }
  std::vector<const DrawOp*> texts() const;
  const DrawOp* findText(const std::string& text) const;
  std::vector<const DrawOp*> spritesNamed(const std::string& spriteName) const;
  double viewX() const { return viewX_; }
  double viewY() const { return viewY_; }

 private:
  // The next record, made in place at the end of the list (whose memory lives on from frame to
  // frame), its fields at their defaults.
  DrawOp& next(DrawOp::Kind k);
  DrawOp& base(DrawOp::Kind k);  // next(), with the shared text settings and the clip
  // A text's size, by font, height or width, and text: the same few texts are measured every
  // frame, and shaping them each time cost more than the rest of a headless frame.
  double measured(char what, const std::string& utf8);
  const Assets& assets_;
  TextMeasure* measure_;
  std::vector<DrawOp> ops_;
  std::unordered_map<std::string, double> measured_;
  std::string key_;
  double viewX_ = 0, viewY_ = 0;
};

}  // namespace tk
