#pragma once
// Where both programs keep their small state files (the viewer's settings, the commander's
// options): in the working directory when the file already stands there, as older set-ups
// and stored files expect; else in the user's configuration directory, so a program started
// anywhere leaves that directory as it found it.
#include <string>
#include <string_view>

namespace vx {

// `name` in the working directory when anything stands under that name there (a file, a
// link, even a directory, which then keeps the program's defaults for the run); else
// UserConfigFile(name), which may be empty.
std::string StateFilePath(const std::string& name);

// $XDG_CONFIG_HOME/vxreader/NAME (an absolute XDG_CONFIG_HOME only), else
// $HOME/.config/vxreader/NAME, else the same under the password file's home directory;
// empty when there is no home at all.
std::string UserConfigFile(const std::string& name);

// ReplaceFile, after making the missing folders above `path` (readable by the user alone,
// as configuration folders are). False when the file could not be put in place, `path`
// empty included.
bool ReplaceStateFile(const std::string& path, std::string_view bytes);

}  // namespace vx
