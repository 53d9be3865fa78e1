#pragma once
// The port that tells the engine whether the machine is connected and through which connection, and
// the rules every source applies to what its system says.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/listeners.h"

namespace vq {

// At most this many saved profiles may be plans.
inline constexpr std::size_t kMaxProfiles = 11;

// Connection kinds billed by time or volume as a rule (NetworkManager's profile types).
bool billedKind(std::string_view type);
// The billed connection: one whose kind is billed as a rule, or that its profile or one of its
// devices says is metered. Only such a connection counts and only such a profile may be a plan.
bool billedConnection(std::string_view type, bool profileMetered, bool deviceMetered);

// NetworkManager's values, as its D-Bus interface gives them.
namespace nm {
// The manager's "State": connected to a site, or globally (a way out either way).
inline constexpr unsigned kConnectedSite = 60;
inline constexpr unsigned kConnectedGlobal = 70;
// A profile's "connection.metered" and a device's "Metered": yes, and guessed yes (devices only).
inline constexpr int kMeteredYes = 1;
inline constexpr unsigned kMeteredGuessYes = 3;

bool connectedState(unsigned state);
bool meteredProfile(int metered);
bool meteredDevice(unsigned metered);
}  // namespace nm

class ConnectionSource {
public:
    virtual ~ConnectionSource() = default;
    // True while a connection with a default route is up.
    virtual bool isConnected() = 0;
    // The name of the active connection when it is billed by time or volume, else "".
    virtual std::string activeConnectionName() = 0;
    // The names of the saved connection profiles that may be plans, at most eleven, in order.
    virtual std::vector<std::string> profileNames() = 0;
    // The kernel interfaces that carry the primary connection ("ppp0", "wwan0"), whose byte counters
    // measure its volume; none when the source cannot tell (the Windows source). Answered from memory.
    virtual std::vector<std::string> primaryInterfaces() { return {}; }

    // Told when profileNames() has a new answer (a source that learns its profiles after the start,
    // or sees them change).
    Listener profilesChanged;
};

}  // namespace vq
