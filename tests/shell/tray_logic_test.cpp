#include "shell/tray_logic.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

// The icon's events through the tray are in TrayMenuTest, the task-list policy on a display in
// TrayOnDisplay; here what they cannot reach: the guard while an action runs, and a D-Bus area.
TEST(IconGuard, ActsOnceWhileItsActionRunsAndOnADBusAreaOnTheActivation) {
    IconGuard guard;
    ASSERT_EQ(guard.begin(IconEvent::DoubleClick), IconAction::ShowMainWindow);
    // The window is being shown (nested event loop): a second double-click is dropped.
    EXPECT_EQ(guard.begin(IconEvent::DoubleClick), IconAction::None);
    EXPECT_TRUE(guard.busy());
    guard.finish();
    EXPECT_EQ(guard.begin(IconEvent::DoubleClick), IconAction::ShowMainWindow);

    EXPECT_EQ(notificationAreaKind(true, false), NotificationAreaKind::XEmbed);
    EXPECT_EQ(notificationAreaKind(false, true), NotificationAreaKind::XEmbed);
    IconGuard dbus(notificationAreaKind(true, true));
    EXPECT_EQ(dbus.begin(IconEvent::Trigger), IconAction::ShowMainWindow);
    EXPECT_EQ(dbus.begin(IconEvent::Trigger), IconAction::None);
    dbus.finish();
    for (IconEvent ignored : {IconEvent::MiddleClick, IconEvent::Context})
        EXPECT_EQ(dbus.begin(ignored), IconAction::None);
}

TEST(TrayState, FollowsTheCountingAndTheAllowanceAndChangesTheIconOnlyWhenItChanges) {
    const AllowanceUse nearly{28800, 36000};  // 80 % of 10 h
    const std::optional<VolumeUse> noVolume;
    EXPECT_EQ(trayState(false, nearly, noVolume, 80), TrayState::NotConnected);
    EXPECT_EQ(trayState(true, std::nullopt, noVolume, 80), TrayState::Counting);  // no allowance
    EXPECT_EQ(trayState(true, AllowanceUse{28799, 36000}, noVolume, 80), TrayState::Counting);
    EXPECT_EQ(trayState(true, nearly, noVolume, 80), TrayState::NearlyUsed);
    EXPECT_EQ(trayState(true, nearly, noVolume, 90), TrayState::Counting);
    EXPECT_EQ(trayState(true, AllowanceUse{36000, 36000}, noVolume, 80), TrayState::Exceeded);
    EXPECT_EQ(trayState(false, AllowanceUse{36001, 36000}, noVolume, 80),
              TrayState::Exceeded);  // stays in sight

    // The higher of the time's and the volume's use, whichever it is.
    const VolumeUse volumeNearly{2'000'000'000, 2'500'000'000};
    EXPECT_EQ(trayState(true, AllowanceUse{3600, 36000}, volumeNearly, 80), TrayState::NearlyUsed);
    EXPECT_EQ(trayState(true, std::nullopt, VolumeUse{1'999'999'999, 2'500'000'000}, 80),
              TrayState::Counting);
    EXPECT_EQ(trayState(true, nearly, VolumeUse{1, 2'500'000'000}, 80), TrayState::NearlyUsed);
    EXPECT_EQ(trayState(false, nearly, VolumeUse{2'500'000'000, 2'500'000'000}, 80), TrayState::Exceeded);
    EXPECT_EQ(trayState(true, AllowanceUse{36000, 36000}, volumeNearly, 80), TrayState::Exceeded);

    TrayIconState icon;
    EXPECT_TRUE(icon.change(TrayState::NotConnected));  // the first state is always drawn
    EXPECT_FALSE(icon.change(TrayState::NotConnected));
    EXPECT_TRUE(icon.change(TrayState::Counting));
    EXPECT_FALSE(icon.change(TrayState::Counting));
    EXPECT_TRUE(icon.change(TrayState::Exceeded));
    EXPECT_TRUE(icon.change(TrayState::NotConnected));
}

}  // namespace
}  // namespace vq
