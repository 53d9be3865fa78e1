/*
 * Reads an interface's received and sent byte totals from the kernel's statistics files under a
 * settable root, refusing unsafe names first; any unreadable or malformed file makes the whole
 * read yield nothing.
 */
#include "engine/byte_counters.h"

#include <charconv>
#include <cstdio>
#include <utility>

namespace vq {
namespace {

// The kernel writes one decimal number and a line break.
std::optional<std::uint64_t> readCounter(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    char text[32];
    const std::size_t size = std::fread(text, 1, sizeof text, file);
    std::fclose(file);
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text, text + size, value);
    // Accepts only digits filling the read bytes or followed by a line break: "1234\n" gives 1234,
    // while "", "12x" or an overflowing number give nothing.
    if (ec != std::errc() || end == text || (end != text + size && *end != '\n'))
        return std::nullopt;
    return value;
}

}  // namespace

SysfsByteCounters::SysfsByteCounters(std::string sysRoot) : m_sysRoot(std::move(sysRoot)) {}

std::optional<Counters> SysfsByteCounters::read(const std::string& interface) {
    // Checked before any path is built, so nothing outside the folder is opened.
    if (interface.empty() || interface == "." || interface.find('/') != std::string::npos ||
        interface.find("..") != std::string::npos)
        return std::nullopt;
    const std::string folder = m_sysRoot + "/class/net/" + interface + "/statistics/";
    std::optional<std::uint64_t> received = readCounter(folder + "rx_bytes");
    // tx_bytes is read only once rx_bytes succeeded.
    std::optional<std::uint64_t> sent = received ? readCounter(folder + "tx_bytes") : std::nullopt;
    if (!sent)
        return std::nullopt;
    return Counters{*received, *sent};
}

}  // namespace vq
