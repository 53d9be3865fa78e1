#pragma once
// The kernel's byte counters of a network interface: the port the volume meter reads on each counting
// tick, and its implementation on /sys/class/net/<interface>/statistics.

#include <cstdint>
#include <optional>
#include <string>

namespace vq {

// What an interface has received and sent since the kernel created it (or last reset its counters).
struct Counters {
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
};

class ByteCounters {
public:
    virtual ~ByteCounters() = default;
    // Nothing when the interface does not exist (any more) or its counters cannot be read.
    virtual std::optional<Counters> read(const std::string& interface) = 0;
};

// rx_bytes and tx_bytes under <sysRoot>/class/net/<interface>/statistics; two small file reads.
// A name that is empty or could leave that folder ("/", "..") is refused without reading anything.
class SysfsByteCounters final : public ByteCounters {
public:
    explicit SysfsByteCounters(std::string sysRoot = "/sys");
    std::optional<Counters> read(const std::string& interface) override;

private:
    std::string m_sysRoot;
};

}  // namespace vq
