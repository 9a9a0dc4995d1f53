// SPDX-License-Identifier: MIT
#pragma once
#include <string>

namespace tk {

// The phone's share mechanism, browser and rating request.
class Phone {
 public:
  virtual ~Phone() = default;
  virtual bool canShare(const std::string& package, const std::string& mimeType) = 0;
  virtual void share(const std::string& package, const std::string& text,
                     const std::string& chooserTitle) = 0;
  virtual void openUrl(const std::string& url) = 0;
  virtual void requestRating() = 0;
};

}  // namespace tk
