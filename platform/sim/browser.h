// SPDX-License-Identifier: MIT
#pragma once
#include <string>

namespace tk {

// Opens the address in the system's browser: xdg-open on a desktop, a new tab in a page.
void openInBrowser(const std::string& url);

}  // namespace tk
