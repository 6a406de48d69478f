#include "platform/system/printable_name.h"

namespace vx {

std::string PrintableName(std::string_view name) {
    std::string shown(name);
    for (char& c : shown) {
        if (c < 0x20 || c > 0x7E) c = '?';  // char may be signed: bytes above 127 are negative
    }
    return shown;
}

}  // namespace vx
