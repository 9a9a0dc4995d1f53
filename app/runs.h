#pragma once
#include <exception>

#include "app/options.h"
#include "platform/game.h"

namespace tronkel {

int runHeadless(const Options& o);
int runWindow(const Options& o);
// What the save file's device identifier is made of, read off this machine.
void fillSystemInfo(tk::SystemInfo& info);
// The one line a run prints when the game stops on an error (fatal or internal); exit code 1.
int reportRunError(const std::exception& e);

}  // namespace tronkel
