// SPDX-License-Identifier: MIT
#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

#include "platform/sim/browser.h"

extern char** environ;

namespace tk {

// The address goes to xdg-open as its one argument; no shell ever sees it.
void openInBrowser(const std::string& url) {
  std::string program = "xdg-open";
  std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return;
  // The browser is the desktop's matter; only its launcher is waited for, off the game thread.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace tk
