/*
 * Picks the path of a state file and writes the file there. StateFilePath takes a name found in
 * the working directory, else asks UserConfigFile, which builds on XDG_CONFIG_HOME or
 * HomeDirectory; with no home the path is empty and ReplaceStateFile refuses it. Folders are made
 * only on writing, so asking for a path changes nothing on disk.
 */
#include "platform/system/user_files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/system/safe_file.h"

namespace vx {

namespace {

constexpr const char* CONFIG_FOLDER = "vxreader";

std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) return entry->pw_dir;
    return {};
}

// Each missing folder on the way, mode 0700; one that exists is left as it is.
bool MakeFolders(const std::filesystem::path& folder) {
    std::filesystem::path built;
    for (const auto& part : folder) {
        built /= part;
        // EEXIST also comes when a plain file is in the way, so the directory check at the end
        // decides.
        if (mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    std::error_code error;
    return std::filesystem::is_directory(folder, error);
}

}  // namespace

std::string UserConfigFile(const std::string& name) {
    // The base directory rules ignore a relative XDG_CONFIG_HOME.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const std::string home = HomeDirectory();
        if (home.empty()) return {};
        base = std::filesystem::path(home) / ".config";
    }
    return (base / CONFIG_FOLDER / name).string();
}

std::string StateFilePath(const std::string& name) {
    std::error_code error;
    // symlink_status doesn't follow links, so a dangling link counts as present too.
    if (std::filesystem::exists(std::filesystem::symlink_status(name, error))) return name;
    return UserConfigFile(name);
}

bool ReplaceStateFile(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !MakeFolders(folder)) return false;
    return ReplaceFile(path, bytes);
}

}  // namespace vx
