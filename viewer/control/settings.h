#pragma once
// Reading, repairing and writing the settings' 18-byte file.
#include <string>

#include "viewer/settings_record.h"

namespace vx {

// Where this run keeps its settings: vxrdr.cfg in the working directory when one stands
// there, else in the user's configuration directory (empty when there is none).
std::string SettingsFilePath();
// Fills Settings from the file, creating it with the defaults when it can't be opened.
void ReadSettings(const std::string& file, Settings& settings);
// Writes Settings to the file, replacing its content.
void WriteSettings(const std::string& file, const Settings& settings);
// The start-up repairs, each followed by its own WriteSettings.
void ValidateSettings(const std::string& file, Settings& settings);

}  // namespace vx
