/*
 * Turns per-interface byte counters into the running volume of one connection. start() resets the
 * totals to a carried amount and reads a baseline for each distinct interface without adding
 * anything. sample() then adds each interface's growth since its previous reading, rebuilding the
 * list only when the names or their order changed.
 */
#include "engine/volume_meter.h"

#include <algorithm>

namespace vq {
namespace {

// What a counter carried between two readings; a counter that went down restarted, and counts on
// from its new value.
std::uint64_t carriedSince(std::uint64_t before, std::uint64_t now) {
    // A drop yields 0 for this reading: before 1000 and now 200 adds nothing, and the next reading
    // counts from 200.
    return now >= before ? now - before : 0;
}

}  // namespace

VolumeMeter::VolumeMeter(ByteCounters& counters) : m_counters(counters) {}

void VolumeMeter::start(const std::vector<std::string>& interfaces, Volume carried) {
    m_totals = carried;
    m_measured = false;
    m_interfaces.clear();
    for (const std::string& name : interfaces) {
        // A name given twice is read once, so its bytes are not counted twice.
        if (find(name))
            continue;
        m_interfaces.push_back({name, std::nullopt});
        read(m_interfaces.back(), false);
    }
}

void VolumeMeter::sample(const std::vector<std::string>& interfaces) {
    // The usual tick: the same interfaces as before, in the same order.
    const bool same =
        std::equal(interfaces.begin(), interfaces.end(), m_interfaces.begin(), m_interfaces.end(),
                   [](const std::string& name, const Interface& i) { return name == i.name; });
    // Known interfaces keep their last reading and new ones start with none; dropped ones leave
    // the list, but their bytes stay in the totals.
    if (!same) {
        std::vector<Interface> now;
        now.reserve(interfaces.size());
        for (const std::string& name : interfaces) {
            if (std::any_of(now.begin(), now.end(), [&](const Interface& i) { return i.name == name; }))
                continue;
            const Interface* known = find(name);
            now.push_back(known ? *known : Interface{name, std::nullopt});
        }
        m_interfaces = std::move(now);
    }
    for (Interface& interface : m_interfaces)
        read(interface, true);
}

VolumeMeter::Interface* VolumeMeter::find(const std::string& name) {
    auto it = std::find_if(m_interfaces.begin(), m_interfaces.end(),
                           [&](const Interface& i) { return i.name == name; });
    return it == m_interfaces.end() ? nullptr : &*it;
}

void VolumeMeter::read(Interface& interface, bool add) {
    std::optional<Counters> now = m_counters.read(interface.name);
    // Adds only when both readings exist; a failed read clears `last`, so the next success only
    // sets a fresh baseline.
    if (add && now && interface.last) {
        m_totals.received += carriedSince(interface.last->received, now->received);
        m_totals.sent += carriedSince(interface.last->sent, now->sent);
    }
    interface.last = now;
    m_measured = m_measured || now.has_value();
}

}  // namespace vq
