/*
 * Tests characters against the shared blank set and trims a view from both ends without copying
 * its text.
 */
#include "core/blanks.h"

namespace vq {

bool isBlank(char c) {
    return kBlanks.find(c) != std::string_view::npos;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

}  // namespace vq
