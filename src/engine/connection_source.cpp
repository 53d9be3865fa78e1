/*
 * Decides which connections are billed: a rule-billed profile type, or metered by profile or
 * device, where NetworkManager's codes are mapped to yes-or-no answers.
 */
#include "engine/connection_source.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vq {

bool billedKind(std::string_view type) {
    // The match is exact and case-sensitive: "GSM" is not billed.
    static constexpr std::array<std::string_view, 5> kKinds{"gsm", "cdma", "pppoe", "adsl", "bluetooth"};
    return std::find(kKinds.begin(), kKinds.end(), type) != kKinds.end();
}

bool billedConnection(std::string_view type, bool profileMetered, bool deviceMetered) {
    return billedKind(type) || profileMetered || deviceMetered;
}

namespace nm {

bool connectedState(unsigned state) {
    return state == kConnectedSite || state == kConnectedGlobal;
}

bool meteredProfile(int metered) {
    return metered == kMeteredYes;
}

bool meteredDevice(unsigned metered) {
    // A device's guessed yes counts as metered; a profile's only counts on a plain yes.
    return metered == kMeteredYes || metered == kMeteredGuessYes;
}

}  // namespace nm

}  // namespace vq
