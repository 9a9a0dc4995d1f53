// SPDX-License-Identifier: MIT
#pragma once
#include <cstdio>
#include <deque>
#include <string>

namespace tk {

// The debug log: one line each. Lines go to the log file when there is one and are kept in
// memory (the latest few thousand) for tests and bug reports.
class Log {
 public:
  ~Log();
  bool openFile(const std::string& path);
  void line(const std::string& text);
  void setEcho(bool on) { echo_ = on; }  // also to stderr
  const std::deque<std::string>& lines() const { return lines_; }
  bool contains(const std::string& text) const;
  void clear() { lines_.clear(); }

 private:
  std::deque<std::string> lines_;
  FILE* file_ = nullptr;
  bool echo_ = false;
};

}  // namespace tk
