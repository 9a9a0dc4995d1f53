// SPDX-License-Identifier: MIT
#include "platform/path.h"

#include <algorithm>
#include <cmath>

namespace tk {

// Measures the route once, so that a position can be looked up by distance. Each entry of
// cumulative_ is the length up to the point of the same index; a closed path repeats its first
// point at the end.
Path::Path(std::vector<PathPoint> points, bool closed)
    : points_(std::move(points)), closed_(closed) {
  if (closed_ && points_.size() > 1) points_.push_back(points_.front());
  cumulative_.assign(points_.size(), 0.0);
  for (size_t i = 1; i < points_.size(); ++i)
    cumulative_[i] = cumulative_[i - 1] +
                     std::hypot(points_[i].x - points_[i - 1].x, points_[i].y - points_[i - 1].y);
  length_ = cumulative_.empty() ? 0 : cumulative_.back();
}

PathPoint Path::at(double t) const {
  if (points_.empty()) return {};
  if (points_.size() == 1 || length_ <= 0) return points_.front();
  t = std::clamp(t, 0.0, 1.0);
  double d = t * length_;
  // Finds the first point beyond d. With points 0, 3 and 7 along, t = 0.5 gives d = 3.5, i = 2 and
  // f = 0.125.
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  size_t i = std::min<size_t>(size_t(it - cumulative_.begin()), points_.size() - 1);
  if (i == 0) return points_.front();
  double seg = cumulative_[i] - cumulative_[i - 1];
  double f = seg > 0 ? (d - cumulative_[i - 1]) / seg : 0;
  return {points_[i - 1].x + (points_[i].x - points_[i - 1].x) * f,
          points_[i - 1].y + (points_[i].y - points_[i - 1].y) * f};
}

}  // namespace tk
