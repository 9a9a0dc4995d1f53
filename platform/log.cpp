// SPDX-License-Identifier: MIT
#include "platform/log.h"

#include <algorithm>

namespace tk {

namespace {
// Keeps the latest 4096 lines in memory and copies each one to the open file, so contains() finds
// only whole lines that have not yet dropped out.
constexpr size_t kKeptLines = 4096;
}

Log::~Log() {
  if (file_) std::fclose(file_);
}

bool Log::openFile(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void Log::line(const std::string& text) {
  if (lines_.size() >= kKeptLines) lines_.pop_front();
  lines_.push_back(text);
  if (file_) {
    std::fputs(text.c_str(), file_);
    std::fputc('\n', file_);
    // Flushed line by line, so a crash loses nothing already logged.
    std::fflush(file_);
  }
  if (echo_) std::fprintf(stderr, "%s\n", text.c_str());
}

bool Log::contains(const std::string& text) const {
  return std::find(lines_.begin(), lines_.end(), text) != lines_.end();
}

}  // namespace tk
