// SPDX-License-Identifier: MIT
#pragma once
// What entities draw with. Coordinates are in room units; the canvas subtracts the view offset.
// Colour, font, alignment and alpha are shared settings that stay as the last drawer left them.
#include <optional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/types.h"

namespace tk {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextSettings {
  Color color = kWhite;
  FontId font = kNoFont;
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Top;
  double alpha = 1.0;
};

// Font metrics, in display units; the window and the headless runtime share one so that text
// lays out the same with or without a window.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual double width(FontId font, const std::string& utf8line) = 0;
  virtual double lineHeight(FontId font) = 0;
};

// Text size of a (possibly multi-line) text with a measure; a missing measure guesses from the
// font size so that a run without fonts still lays out.
double measureTextWidth(TextMeasure* m, const Assets& assets, FontId font, const std::string& t);
double measureTextHeight(TextMeasure* m, const Assets& assets, FontId font, const std::string& t);

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Called by the runtime around every frame.
  virtual void beginFrame(double viewX, double viewY) = 0;
  virtual void endFrame() = 0;

  TextSettings& text() { return text_; }
  const TextSettings& text() const { return text_; }
  void setColor(Color c) { text_.color = c; }
  void setFont(FontId f) { text_.font = f; }
  void setHAlign(HAlign a) { text_.halign = a; }
  void setVAlign(VAlign a) { text_.valign = a; }
  void setAlpha(double a) { text_.alpha = a; }

  // A sprite frame at (x, y) around its origin; blend tints it.
  virtual void drawSprite(SpriteId sprite, int frame, double x, double y, double xscale = 1,
                          double yscale = 1, double angle = 0, Color blend = kWhite,
                          double alpha = 1) = 0;
  // Text in the shared settings; "\n" breaks lines.
  virtual void drawText(double x, double y, const std::string& utf8) = 0;
  // Text in the shared colour with an outline of the given colour and width around it.
  virtual void drawTextOutlined(double x, double y, const std::string& utf8, Color outline,
                                double width) = 0;
  // Rectangles and circles in the shared colour and alpha.
  virtual void drawRect(double x1, double y1, double x2, double y2, bool outline = false) = 0;
  virtual void drawCircle(double x, double y, double r, bool outline = false) = 0;
  // A bar filled to amount percent, its colour blending from minColor (empty) to maxColor (full).
  // direction: 0 fills from the left, 1 from the right, 2 from the top, 3 from the bottom.
  virtual void drawHealthBar(double x1, double y1, double x2, double y2, double amount, Color back,
                             Color minColor, Color maxColor, int direction, bool showBack,
                             bool showBorder) = 0;

  // Says that a sprite frame will be drawn turned to any angle (particles are): a canvas that
  // keeps turned pictures may start making them now, so that the first draw does not wait.
  virtual void turnAhead(SpriteId /*sprite*/, int /*frame*/ = 0) {}

  // Text metrics in the current font, in display units.
  virtual double textWidth(const std::string& utf8) = 0;
  virtual double textHeight(const std::string& utf8) = 0;

  // Drawing is cut to a box in room units until clearClip(); the runtime clears it after every
  // drawer, so a box never leaks into the next one.
  void setClip(const Box& box) {
    clip_ = box;
    applyClip();
  }
  void clearClip() {
    clip_.reset();
    applyClip();
  }
  const std::optional<Box>& clip() const { return clip_; }

 protected:
  virtual void applyClip() {}  // the backend follows clip_
  TextSettings text_;
  std::optional<Box> clip_;
};

// Splits a text at its line breaks.
std::vector<std::string> splitLines(const std::string& utf8);
// Blends two colours: t = 0 gives a, t = 1 gives b.
Color mixColor(Color a, Color b, double t);

}  // namespace tk
