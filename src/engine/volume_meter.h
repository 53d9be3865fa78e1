#pragma once
// The volume of the connection being counted: the bytes received and sent on the interfaces that
// carry it since it opened, from the kernel's counters read once per counting tick.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/volume.h"
#include "engine/byte_counters.h"

namespace vq {

// Counters are read only by start() and sample(). A counter that went down was restarted (the
// interface re-created, a modem reset): counting goes on from its new value, and nothing is guessed
// for what it carried before the restart, so no traffic is ever invented. An interface that goes away
// keeps what it gave; one that comes (or comes back) is counted from its first reading.
class VolumeMeter {
public:
    explicit VolumeMeter(ByteCounters& counters);

    // A connection opened on `interfaces`: totals start at `carried` (what a connection restored after
    // a crash had already counted), and the counters' readings now are the starting point.
    void start(const std::vector<std::string>& interfaces, Volume carried = {});
    // On each counting tick, with the interfaces that carry the connection now: adds what each
    // carried since its last reading.
    void sample(const std::vector<std::string>& interfaces);

    Volume totals() const { return m_totals; }
    // True once a counter of the connection's interfaces was read since start(): until then nothing
    // is known of its volume (a source that names no interface, a system without such counters),
    // which is not the same as nothing carried.
    bool measured() const { return m_measured; }

private:
    struct Interface {
        std::string name;
        std::optional<Counters> last;  // nothing while the interface cannot be read
    };

    Interface* find(const std::string& name);
    void read(Interface& interface, bool add);

    ByteCounters& m_counters;
    std::vector<Interface> m_interfaces;
    Volume m_totals;
    bool m_measured = false;
};

}  // namespace vq
