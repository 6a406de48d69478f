#pragma once
// Reading, repairing and writing the settings' 18-byte file.
#include "viewer/settings_record.h"

namespace vx {

// Fills Settings from the file, creating it with the defaults when it can't be opened.
void ReadSettings(Settings& settings);
// Writes Settings to the file, replacing its content.
void WriteSettings(const Settings& settings);
// The start-up repairs, each followed by its own WriteSettings.
void ValidateSettings(Settings& settings);

}  // namespace vx
