#pragma once
// The blanks the program drops around a line, a name, a value or a number it reads: one set for
// every reader, so that two texts the INI store takes for the same are the same everywhere.

#include <string_view>

namespace vq {

// Space, tab, vertical tab, form feed, carriage return and the end-of-file character 0x1A of old
// editors.
inline constexpr std::string_view kBlanks = " \t\v\f\r\x1A";

bool isBlank(char c);
// `s` without the blanks at either end.
std::string_view trimBlanks(std::string_view s);

}  // namespace vq
