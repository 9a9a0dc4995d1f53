#pragma once
#include "app/options.h"
#include "platform/game.h"

namespace tronkel {

int runHeadless(const Options& o);
int runWindow(const Options& o);
// What the save file's device identifier is made of, read off this machine.
void fillSystemInfo(tk::SystemInfo& info);

}  // namespace tronkel
