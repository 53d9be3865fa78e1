/*
 * Checks which connections are billed. A connection is billed for its kind, or for a metered
 * profile or a metered device. The test also maps NetworkManager's numeric metered and connection
 * states to yes or no.
 */
#include "engine/connection_source.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

TEST(ConnectionSource, BilledByKindOrByAMeteredProfileOrDevice) {
    for (const char* kind : {"gsm", "cdma", "pppoe", "adsl", "bluetooth"})
        EXPECT_TRUE(billedConnection(kind, false, false)) << kind;
    // Kinds are matched case-sensitively, so "GSM" is not billed. An empty kind is not billed
    // either.
    for (const char* kind : {"802-3-ethernet", "802-11-wireless", "vpn", "GSM", ""})
        EXPECT_FALSE(billedConnection(kind, false, false)) << kind;
    // Either metered flag alone bills a kind that would otherwise be free.
    EXPECT_TRUE(billedConnection("802-11-wireless", true, false));
    EXPECT_TRUE(billedConnection("802-3-ethernet", false, true));

    // A profile is metered only when it says yes; a device also when NetworkManager guessed yes.
    EXPECT_TRUE(nm::meteredProfile(1));
    EXPECT_FALSE(nm::meteredProfile(3));
    EXPECT_FALSE(nm::meteredProfile(2));
    EXPECT_TRUE(nm::meteredDevice(1));
    EXPECT_TRUE(nm::meteredDevice(3));
    EXPECT_FALSE(nm::meteredDevice(2));
    EXPECT_FALSE(nm::meteredDevice(4));
    EXPECT_TRUE(nm::connectedState(60));
    EXPECT_TRUE(nm::connectedState(70));
    EXPECT_FALSE(nm::connectedState(50));
}

}  // namespace
}  // namespace vq
