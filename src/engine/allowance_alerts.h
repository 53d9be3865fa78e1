#pragma once
// Desktop alerts as a plan's month goes on: when the time used, or the data used, reaches a first and
// a second share of its allowance, and when the pace of the month says the allowance will not last.
// Each is sent at most once per plan and billing month; what was sent is kept in "option.ini" across
// runs.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/translator.h"
#include "engine/ports.h"
#include "plans/main_state.h"
#include "plans/month_projection.h"
#include "records/option_file.h"

namespace vq {

// The alert settings of "option.ini": two thresholds, whole percentages of the allowance from 1 to
// 100, the first below the second, and whether the projection alert is on, "1" or "0". A value that
// is missing or not one of these takes its default; two thresholds out of order both take theirs.
struct AlertSettings {
    int firstPercent = 80;
    int secondPercent = 100;
    bool projection = true;
};
AlertSettings readAlertSettings(const OptionFile& file);

// The plan's month total and allowance as the main window shows them (the month total holds the
// connection being counted). Nothing for a plan without allowance or a total that is no duration.
struct AllowanceUse {
    std::int64_t usedSeconds = 0;
    std::int64_t allowanceSeconds = 0;
};
std::optional<AllowanceUse> allowanceUse(const MainState& state);
// Whether the month total has reached the allowance (never for a plan without one).
bool allowanceUsedUp(const std::optional<AllowanceUse>& use);

// The plan's month volume (the connection being counted in it) and its data allowance, in bytes.
// Nothing for a plan without data allowance.
struct VolumeUse {
    std::uint64_t usedBytes = 0;
    std::uint64_t allowanceBytes = 0;
};
std::optional<VolumeUse> volumeUse(const MainState& state);

// The share of the allowance used, in percent (100 and more: used up).
double usedPercent(const AllowanceUse& use);
double usedPercent(const VolumeUse& use);

enum class AlertKind { First, Second, Projection, VolumeFirst, VolumeSecond, VolumeProjection };
inline constexpr std::size_t kAlertKinds = 6;

// The alerts already sent for one plan's month.
struct SentAlerts {
    std::array<bool, kAlertKinds> sent{};
    bool has(AlertKind kind) const { return sent[static_cast<std::size_t>(kind)]; }
    void add(AlertKind kind) { sent[static_cast<std::size_t>(kind)] = true; }
};

// The alerts due for the time (`volume` false) or the volume, whose use is `percent` % of its
// allowance, given those sent: the highest threshold reached when it was not sent (a month that
// reaches both at once gets the second only), and the projection while the allowance still lasts.
// `projectedOverrun`: the month's pace so far says the allowance will be exceeded.
std::vector<AlertKind> dueAlerts(double percent, bool volume, bool projectedOverrun,
                                 const AlertSettings& settings, const SentAlerts& sent);

struct AlertText {
    std::string summary;
    std::string body;
};
// The notification's texts. `projected` is the month's time at its end at the present pace, and
// `lastDay` the billing month's last day (both for the projection only). In the user's language.
AlertText alertText(AlertKind kind, const std::string& plan, const AllowanceUse& use,
                    const AlertSettings& settings, std::int64_t projectedSeconds, Date lastDay,
                    const Translator& translator = Translator());
// The same for the volume alerts, in the user's language; `projectedBytes` is the month's volume at
// its end at the present pace.
AlertText volumeAlertText(AlertKind kind, const std::string& plan, const VolumeUse& use,
                          const AlertSettings& settings, std::uint64_t projectedBytes, Date lastDay,
                          const Translator& translator);

// Watches the main window's state after each change and sends the alerts due. On an ordinary tick it
// only compares numbers: "option.ini" is read when the plan or the billing month changes, and
// written when an alert is sent.
class AllowanceAlerts {
public:
    // The texts are in the language `out` translates to.
    AllowanceAlerts(const MainState& state, const Clock& clock, DesktopNotifications& out,
                    const OptionFile& file);
    void check();
    const AlertSettings& settings() const { return m_settings; }

private:
    void markSent(const std::vector<AlertKind>& kinds);

    const MainState& m_state;
    const Clock& m_clock;
    DesktopNotifications& m_out;
    const OptionFile& m_file;
    AlertSettings m_settings;
    std::string m_key;  // the plan's month whose alerts m_sent holds
    SentAlerts m_sent;
};

}  // namespace vq
