/*
 * Takes the locale's name from the environment and judges its codeset by spelling alone, so
 * neither step needs the locale installed.
 */
#include "platform/locale_name.h"

#include <cctype>
#include <cstdlib>

namespace vx {

std::string UserLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return {};
}

bool LocaleNameSaysUtf8(const std::string& name) {
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return false;
    std::string codeset;
    // "de_DE.UTF-8@euro" gives "utf8"; the cast matters because tolower is undefined for negative
    // char values.
    for (size_t i = dot + 1; i < name.size() && name[i] != '@'; ++i)
        if (name[i] != '-' && name[i] != '_') codeset += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return codeset == "utf8";
}

}  // namespace vx
