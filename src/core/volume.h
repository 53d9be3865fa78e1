#pragma once
// An amount of data received and sent, and its text forms: as the data files keep it, and as the
// user reads it (Go and Mo, 1 Go = 10^9 bytes as operators count).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/translator.h"

namespace vq {

struct Volume {
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    std::uint64_t total() const { return received + sent; }
    Volume& operator+=(const Volume& other) {
        received += other.received;
        sent += other.sent;
        return *this;
    }
    bool operator==(const Volume&) const = default;
};

inline constexpr std::uint64_t kBytesPerGo = 1'000'000'000;
inline constexpr std::uint64_t kBytesPerMo = 1'000'000;

// "received/sent" in bytes, as the data files keep a volume.
std::string volumeText(const Volume& volume);
// A volume as volumeText writes it (blanks around allowed); nothing for anything else.
std::optional<Volume> parseVolume(std::string_view text);

// A data allowance typed in Go, with "," or "." as separator ("50", "2,5"): its bytes. Empty, 0 or
// anything that is not a number of at least 0 is no allowance (0).
std::uint64_t allowanceBytes(std::string_view gigabytes);

// Bytes as the user reads them, with `separator`: "12,5 Go" from 1 Go up, else "350 Mo", "0,4 Mo",
// at most two decimals.
std::string bytesText(std::uint64_t bytes, char separator);
// With the separator of the user's locale and the units in the user's language ("12.35 GB").
std::string bytesText(std::uint64_t bytes, const Translator& translator);

}  // namespace vq
