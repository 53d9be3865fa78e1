/*
 * Reads and writes numbers as text without the C library's locale. Reading accepts a sign and ","
 * or "." and hands a normalised "." form to std::from_chars. Writing goes through std::to_chars
 * and then swaps in the chosen separator. The user's separator is read once from the environment
 * and kept for the run.
 */
#include "core/numbers.h"

#include <charconv>
#include <cmath>
#include <locale>

#include "core/blanks.h"

namespace vq {

std::optional<double> parseDecimal(std::string_view text) {
    std::string_view s = trimBlanks(text);
    std::string normal;
    std::size_t i = 0;
    // A "+" is dropped and a "-" kept, so "+3" and "3" read alike.
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        if (s[i] == '-')
            normal += '-';
        ++i;
    }
    bool digits = false, separator = false;
    // Digits pass through, and only the first "," or "." becomes "."; any other character, a
    // second separator or an inner blank fails.
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            normal += c;
        } else if ((c == ',' || c == '.') && !separator) {
            separator = true;
            normal += '.';
        } else {
            return std::nullopt;
        }
    }
    // A lone sign or separator, such as "-" or ",", has no digit and reads as nothing.
    if (!digits)
        return std::nullopt;
    // Read with "." whatever the process's locale says: under a French locale the C library's own
    // reader would stop at the "." and read 0,5 as 0.
    double v = 0;
    const char* end = normal.data() + normal.size();
    auto [ptr, ec] = std::from_chars(normal.data(), end, v, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<long long> parseWhole(std::string_view text) {
    std::string_view s = trimBlanks(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    // At most 18 digits: 999999999999999999 still fits a long long, so v * 10 below cannot
    // overflow. An empty text or a sign alone also fails here.
    if (i == s.size() || s.size() - i > 18)
        return std::nullopt;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return negative ? -v : v;
}

double numberOrZero(std::string_view text) {
    return parseDecimal(text).value_or(0.0);
}

std::string numberTextOrZero(const std::string& text) {
    // The text is kept as written, blanks included, not rewritten in a normal form.
    return parseDecimal(text) ? text : std::string("0");
}

std::string formatDecimal(double value, char separator) {
    if (!std::isfinite(value))
        return "0";
    if (value == 0)
        value = 0;  // no "-0"
    char buf[64];
    // At most 15 significant digits, with "." whatever the process's locale says.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    if (ec != std::errc())
        return "0";
    // For example, 0.7199999999999999 comes out as "0.72" and then as "0,72".
    std::string out(buf, ptr);
    for (char& c : out) {
        if (c == '.')
            c = separator;
    }
    return out;
}

std::string formatDecimal(double value) {
    return formatDecimal(value, userDecimalSeparator());
}

char decimalSeparatorOf(const std::locale& locale) {
    const std::string name = locale.name();
    // The C and POSIX locales use "."; a ',' here keeps the French separator when no real locale
    // is set.
    if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0)
        return ',';
    const char c = std::use_facet<std::numpunct<char>>(locale).decimal_point();
    return c == '.' || c == ',' ? c : ',';
}

char userDecimalSeparator() {
    // Worked out on the first call and kept. std::locale("") throws when the environment names a
    // locale the system lacks.
    static const char separator = [] {
        try {
            return decimalSeparatorOf(std::locale(""));
        } catch (...) {
            return ',';  // the program speaks French
        }
    }();
    return separator;
}

std::string eurosText(double amount) {
    // Rounded to the cent first: 13.199 becomes 1319.9, then 1320, then 13.2, written "13,2 €".
    return formatDecimal(std::round(amount * 100) / 100) + " €";
}

}  // namespace vq
