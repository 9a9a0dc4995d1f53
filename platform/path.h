// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

namespace tk {

struct PathPoint {
  double x = 0, y = 0;
};

// A route of points joined by straight lines.
class Path {
 public:
  Path() = default;
  Path(std::vector<PathPoint> points, bool closed = false);
  double length() const { return length_; }
  // The point at position t, 0 (the start) to 1 (the end).
  PathPoint at(double t) const;
  const std::vector<PathPoint>& points() const { return points_; }
  bool closed() const { return closed_; }

 private:
  std::vector<PathPoint> points_;
  std::vector<double> cumulative_;
  double length_ = 0;
  bool closed_ = false;
};

// What a follower does at the end of the path.
enum class PathEnd { Stop, Restart, Continue, Reverse };

}  // namespace tk
