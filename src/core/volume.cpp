/*
 * Converts volumes between the "received/sent" byte text of the data files and values. It reads a
 * plan's data allowance in Go as bytes. It writes byte counts in Go or Mo with the user's
 * separator and translated units.
 */
#include "core/volume.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "core/blanks.h"
#include "core/numbers.h"

namespace vq {
namespace {

// The whole text must be decimal digits: a sign, a blank or a value above the largest 64-bit count
// fails.
std::optional<std::uint64_t> wholeBytes(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

}  // namespace

std::string volumeText(const Volume& volume) {
    return std::to_string(volume.received) + "/" + std::to_string(volume.sent);
}

std::optional<Volume> parseVolume(std::string_view text) {
    text = trimBlanks(text);
    // Split at the first slash; a second one, as in "1/2/3", leaves the sent part unreadable.
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::uint64_t> received = wholeBytes(text.substr(0, slash));
    const std::optional<std::uint64_t> sent = wholeBytes(text.substr(slash + 1));
    if (!received || !sent)
        return std::nullopt;
    return Volume{*received, *sent};
}

std::uint64_t allowanceBytes(std::string_view gigabytes) {
    const std::optional<double> go = parseDecimal(gigabytes);
    // Beyond 18 million Go a count of bytes no longer fits: no plan sells that much.
    if (!go || !std::isfinite(*go) || *go <= 0 || *go >= 1.8e10)
        return 0;
    // For example, "2,5" reads as 2.5 and gives 2 500 000 000 bytes.
    return static_cast<std::uint64_t>(std::llround(*go * static_cast<double>(kBytesPerGo)));
}

namespace {

// The figure of `bytes` in Go from 1 Go up, else in Mo, at most two decimals; true for Go.
std::pair<std::string, bool> bytesFigure(std::uint64_t bytes, char separator) {
    const bool go = bytes >= kBytesPerGo;
    // For example, 12 345 678 901 bytes is 12.345678901 Go, rounded to 12.35; 400 000 bytes is 0.4
    // Mo.
    const double value = static_cast<double>(bytes) / static_cast<double>(go ? kBytesPerGo : kBytesPerMo);
    return {formatDecimal(std::round(value * 100) / 100, separator), go};
}

}  // namespace

std::string bytesText(std::uint64_t bytes, char separator) {
    const auto [figure, go] = bytesFigure(bytes, separator);
    return figure + (go ? " Go" : " Mo");
}

std::string bytesText(std::uint64_t bytes, const Translator& translator) {
    const auto [figure, go] = bytesFigure(bytes, userDecimalSeparator());
    // The unit is part of the translated pattern, so a language can place or name it itself.
    return fillText(translator.localized(go ? QT_TRANSLATE_NOOP("Varlotte", "%1 Go")
                                            : QT_TRANSLATE_NOOP("Varlotte", "%1 Mo")),
                    {figure});
}

}  // namespace vq
