/*
 * Fills the numbered placeholders of a translated pattern with their parts.
 */
#include "core/translator.h"

#include <vector>

namespace vq {

std::string fillText(std::string_view pattern, std::initializer_list<std::string_view> parts) {
    const std::vector<std::string_view> list(parts);
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const std::size_t index = static_cast<std::size_t>(next - '1');
        // For example, "%1 Go" with {"12,5"} gives "12,5 Go". With two parts, "%3" and "%0" stay
        // as written, and "%10" becomes part one followed by "0".
        if (pattern[i] == '%' && next >= '1' && next <= '9' && index < list.size()) {
            out += list[index];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace vq
