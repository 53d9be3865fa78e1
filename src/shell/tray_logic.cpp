#include "shell/tray_logic.h"

#include <algorithm>

namespace vq {

NotificationAreaKind notificationAreaKind(bool watcherOnSessionBus, bool hostRegistered) {
    return watcherOnSessionBus && hostRegistered ? NotificationAreaKind::StatusNotifier
                                                 : NotificationAreaKind::XEmbed;
}

IconAction IconGuard::begin(IconEvent event) {
    if (m_busy) {
        return IconAction::None;
    }
    IconAction action = IconAction::None;
    switch (event) {
        case IconEvent::DoubleClick:
            action = IconAction::ShowMainWindow;
            break;
        case IconEvent::Trigger:
            // A single click on an embedded icon does nothing; on a D-Bus icon it is the only way in.
            if (m_kind == NotificationAreaKind::StatusNotifier) {
                action = IconAction::ShowMainWindow;
            }
            break;
        case IconEvent::Context:
        case IconEvent::MiddleClick:
        case IconEvent::Unknown:
            break;
    }
    m_busy = action != IconAction::None;
    return action;
}

ReduceAction reduceAction(bool trayAvailable) {
    return trayAvailable ? ReduceAction::Hide : ReduceAction::Minimize;
}

bool listedInTaskList(bool trayAvailable) {
    return !trayAvailable;
}

TrayState trayState(bool counting, const std::optional<AllowanceUse>& time,
                    const std::optional<VolumeUse>& volume, int nearlyPercent) {
    double percent = -1;  // no allowance
    if (time)
        percent = usedPercent(*time);
    if (volume)
        percent = std::max(percent, usedPercent(*volume));
    // A used-up allowance stays in sight between connections too, until the month starts again.
    if (percent >= 100)
        return TrayState::Exceeded;
    if (!counting)
        return TrayState::NotConnected;
    if (percent >= nearlyPercent)
        return TrayState::NearlyUsed;
    return TrayState::Counting;
}

bool TrayIconState::change(TrayState state) {
    if (m_shown == state)
        return false;
    m_shown = state;
    return true;
}

}  // namespace vq
