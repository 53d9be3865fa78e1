#include "shell/tray_logic.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

TEST(IconGuard, OnlyDoubleClickActs) {
    IconGuard guard;
    // The right click's menu is the toolkit's.
    for (IconEvent ignored :
         {IconEvent::Trigger, IconEvent::Context, IconEvent::MiddleClick, IconEvent::Unknown}) {
        EXPECT_EQ(guard.begin(ignored), IconAction::None);
        // An ignored event leaves nothing running: the next double-click still acts.
        EXPECT_FALSE(guard.busy());
    }
    EXPECT_EQ(guard.begin(IconEvent::DoubleClick), IconAction::ShowMainWindow);
    guard.finish();
}

TEST(IconGuard, OnADBusNotificationAreaTheActivationBringsTheMainWindowBack) {
    EXPECT_EQ(notificationAreaKind(true, false), NotificationAreaKind::XEmbed);
    EXPECT_EQ(notificationAreaKind(false, true), NotificationAreaKind::XEmbed);
    IconGuard guard(notificationAreaKind(true, true));
    EXPECT_EQ(guard.begin(IconEvent::Trigger), IconAction::ShowMainWindow);
    EXPECT_EQ(guard.begin(IconEvent::Trigger), IconAction::None);  // the window is still being shown
    guard.finish();
    EXPECT_EQ(guard.begin(IconEvent::MiddleClick), IconAction::None);
    EXPECT_EQ(guard.begin(IconEvent::Context), IconAction::None);
}

TEST(IconGuard, IgnoresEventsWhileAnActionRuns) {
    IconGuard guard;
    ASSERT_EQ(guard.begin(IconEvent::DoubleClick), IconAction::ShowMainWindow);
    // The window is being shown (nested event loop): a second double-click is dropped.
    EXPECT_EQ(guard.begin(IconEvent::DoubleClick), IconAction::None);
    EXPECT_TRUE(guard.busy());
    guard.finish();
    EXPECT_EQ(guard.begin(IconEvent::DoubleClick), IconAction::ShowMainWindow);
}

TEST(TrayPolicy, WithoutNotificationAreaTheWindowStaysReachable) {
    EXPECT_EQ(reduceAction(true), ReduceAction::Hide);
    EXPECT_FALSE(listedInTaskList(true));
    EXPECT_EQ(reduceAction(false), ReduceAction::Minimize);
    EXPECT_TRUE(listedInTaskList(false));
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
