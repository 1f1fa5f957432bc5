// The settings half of start-up: the per-user data folder, the configuration
// file and the registry phase (first-start defaults, reading every setting into
// AppSettings, validating the data file threshold).
#pragma once

#include "settings/app_settings.h"

// The data folder, the configuration file and the registry phase, in this order.
// Returns 0, or -1 when the per-user data folder cannot be determined (after its
// message) or its path does not fit (silently); the program then ends with -1.
int LoadStartupSettings();
// The per-user data folder (${XDG_DATA_HOME:-$HOME/.local/share}); false when
// neither variable gives an absolute path.
bool GetLocalAppDataFolder(char* dest, int destSize);
// Makes the whole configuration file the current sectioned text: 0, or -1 after
// its message. The text stays current until RestoreConfigurationText.
int LoadConfigurationFile();
// Makes the text that was current before LoadConfigurationFile current again.
void RestoreConfigurationText();
// The four [Configuration] keys into AppSettings (from the current text).
void ReadConfigurationKeys();
void ReadRegistrySettings();
void WriteFirstStartDefaults();
void ValidateDataFileThreshold();
// The reading half of the registry phase: every stored setting into AppSettings,
// nothing written (velmora-cli uses it alone).
void ReadStoredSettings();
// The threshold check without its message and write-back: false when the text
// was invalid and the threshold was reset to 1.0.
bool CheckDataFileThreshold();
// Forgets the configuration text (the reset of every test).
void ResetStartupSettings();
