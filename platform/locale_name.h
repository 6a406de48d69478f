#pragma once
// The user's character set as the locale's name states it, for a locale that is not
// installed on this machine (a terminal reached over ssh keeps the name of its own).
#include <string>

namespace vx {

// LC_ALL, else LC_CTYPE, else LANG: the first that is set and not empty.
std::string UserLocaleName();
// True when the name's codeset (after the '.', before any '@') is UTF-8, in any of its
// spellings: UTF-8, utf8, UTF8.
bool LocaleNameSaysUtf8(const std::string& name);

}  // namespace vx
