// SPDX-License-Identifier: MIT
#pragma once
#include <exception>

#include <string>

#include "app/options.h"
#include "platform/file_storage.h"
#include "platform/game.h"

namespace tronkel {

int runHeadless(const Options& o);
int runWindow(const Options& o);
// The one line a run prints when the game stops on an error: exit code 1 for a fatal or internal
// one, 2 for a save file that cannot be read.
int reportRunError(const std::exception& e);
// The files the settings name (server_ca_file) are plain files of at most 1 MiB that can be
// read; otherwise the one line to print.
bool checkSettingsFiles(const tk::Settings& settings, std::string& error);
// Makes the data folder and takes its lock for this game; otherwise the one line to print.
enum class DataFolder { Ready, Busy, Failed };
DataFolder claimDataFolder(const std::string& dir, tk::FolderLock& lock, std::string& error);

}  // namespace tronkel
