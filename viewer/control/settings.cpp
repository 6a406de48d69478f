#include "viewer/control/settings.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/system/safe_file.h"
#include "platform/system/user_files.h"

namespace vx {

namespace {

using SettingsBytes = std::array<unsigned char, SETTINGS_FILE_BYTES>;

// The words in file order, so the byte layout is written down once.
std::array<int16_t*, 9> Words(Settings& s) {
    return {&s.stored0, &s.swapColours, &s.stored2, &s.stored3, &s.autoDelay,
            &s.stored5, &s.stored6,     &s.stored7, &s.reserved8};
}

// Little-endian whatever the host, so the file stays the same on every machine.
SettingsBytes ToBytes(Settings s) {
    SettingsBytes bytes{};
    int i = 0;
    for (int16_t* word : Words(s)) {
        const auto value = static_cast<uint16_t>(*word);
        bytes[i++] = static_cast<unsigned char>(value & 0xFF);
        bytes[i++] = static_cast<unsigned char>(value >> 8);
    }
    return bytes;
}

void FromBytes(const SettingsBytes& bytes, Settings& s) {
    int i = 0;
    for (int16_t* word : Words(s)) {
        *word = static_cast<int16_t>(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
        i += 2;
    }
}

// A file or directory in the name's place that could not be read is not missing: writing the
// defaults over it would lose what it holds. A FIFO, a device or a dangling link counts as missing.
bool UnreadableInItsPlace(const std::string& name) {
    std::error_code error;
    const auto status = std::filesystem::status(name, error);
    return std::filesystem::is_regular_file(status) || std::filesystem::is_directory(status);
}

}  // namespace

std::string SettingsFilePath() { return StateFilePath(SETTINGS_FILE_NAME); }

// Fills Settings from the file, creating it with the defaults when it can't be opened.
void ReadSettings(const std::string& file, Settings& s) {
    std::optional<std::string> read = ReadRegularFile(file, SETTINGS_FILE_BYTES);
    if (!read) {
        const bool unreadable = UnreadableInItsPlace(file);
        s.stored0 = 0;
        s.swapColours = 0;
        s.stored2 = 1;
        s.stored3 = 0;
        s.autoDelay = 3;
        s.stored5 = 33;
        s.stored6 = 800;
        s.stored7 = 950;
        // The defaults hold for this run, and the file stays as it is.
        if (unreadable) return;
        WriteSettings(file, s);
        read = ReadRegularFile(file, SETTINGS_FILE_BYTES);
        // Not even created: the defaults stay in force for this run.
        if (!read) return;
    }
    // A short file fills only the bytes it holds; the others keep their values.
    SettingsBytes bytes = ToBytes(s);
    for (size_t i = 0; i < read->size(); ++i) bytes[i] = static_cast<unsigned char>((*read)[i]);
    FromBytes(bytes, s);
}

// Writes Settings to the file, replacing its content.
void WriteSettings(const std::string& file, const Settings& settings) {
    // Written whole beside the old file and renamed over it: a failure leaves the old one.
    const SettingsBytes bytes = ToBytes(settings);
    ReplaceStateFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The start-up repairs, each followed by its own WriteSettings.
void ValidateSettings(const std::string& file, Settings& s) {
    if (s.autoDelay < 1) {
        s.autoDelay = 1;
        WriteSettings(file, s);
    }
    if (s.stored5 < 1 || s.stored5 > 75) {
        s.stored5 = 33;
        WriteSettings(file, s);
    }
    if (s.stored6 < 1 || s.stored6 > 9999) {
        s.stored6 = 800;
        s.stored7 = 950;
        WriteSettings(file, s);
    }
}

}  // namespace vx
