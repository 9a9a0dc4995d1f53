// SPDX-License-Identifier: MIT
#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

#include "platform/i18n.h"
#include "platform/sim/browser.h"

namespace tk {

// The address goes to xdg-open as its one argument; no shell ever sees it.
void openInBrowser(const std::string& url) {
  std::string program = "xdg-open";
  std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
  // The browser speaks the desktop's language, not the one chosen in the game.
  std::vector<std::string> env = childEnvironment();
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), envp.data()) != 0) return;
  // The browser is the desktop's matter; only its launcher is waited for, off the game thread.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace tk
