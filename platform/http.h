// SPDX-License-Identifier: MIT
#pragma once
#include <string>

namespace tk {

// Form posts over HTTPS. post() returns a handle at once; the reply comes back later as an
// AsyncEvent of kind Http with that handle, a status (0 when the request finished) and the text.
class Http {
 public:
  virtual ~Http() = default;
  virtual int post(const std::string& url, const std::string& body) = 0;
};

// RFC 3986 percent-encoding: everything but letters, digits and "-._~" becomes %XX.
std::string percentEncode(const std::string& text);

}  // namespace tk
