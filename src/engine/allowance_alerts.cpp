/*
 * Watches a plan's monthly time and data use against two percentage thresholds and a month-end
 * projection, and turns each crossing into one desktop notification. Each check reads the current
 * state and works out the billing month. It keeps the settings and the alerts already sent for one
 * plan and month, reloading them from the option file whenever that pair changes. dueAlerts picks
 * what is new, and markSent records it before anything is shown. alertText or volumeAlertText then
 * builds the words through the notifications' translator.
 */
#include "engine/allowance_alerts.h"
#include "core/price.h"

#include <algorithm>
#include <cmath>

#include "core/dates.h"
#include "core/duration.h"
#include "core/numbers.h"
#include "core/volume.h"
#include "records/option_file.h"

namespace vq {
namespace {

// The words of a sent-alerts value, one per alert sent, in the order of AlertKind.
constexpr std::array<const char*, kAlertKinds> kWords = {"seuil1",  "seuil2",  "projection",
                                                         "volume1", "volume2", "projectionvolume"};

// Only whole numbers from 1 to 100 are a threshold; anything else leaves the default in place.
std::optional<int> percent(const std::string& text) {
    const std::optional<long long> v = parseWhole(text);
    if (!v || *v < 1 || *v > 100)
        return std::nullopt;
    return static_cast<int>(*v);
}

// "2026-12-05 Maison": the billing month's first day, then the plan, so that the name (any text)
// comes last and the key reads back whatever the name holds.
std::string monthKey(const std::string& plan, Date start) {
    return isoDateText(start) + " " + plan;
}

SentAlerts parseSent(const std::string& value) {
    SentAlerts sent;
    std::size_t start = 0;
    // The "<=" lets the last word, or an empty value, still be read. An empty word from two spaces
    // matches nothing, and unknown words are ignored.
    while (start <= value.size()) {
        std::size_t end = value.find(' ', start);
        if (end == std::string::npos)
            end = value.size();
        const std::string word = value.substr(start, end - start);
        for (std::size_t k = 0; k < kAlertKinds; ++k)
            sent.sent[k] = sent.sent[k] || word == kWords[k];
        start = end + 1;
    }
    return sent;
}

std::string sentText(const SentAlerts& sent) {
    std::string text;
    // Written in kWords order, so parseSent reads back exactly the set written.
    for (std::size_t k = 0; k < kAlertKinds; ++k)
        if (sent.sent[k])
            text += (text.empty() ? "" : " ") + std::string(kWords[k]);
    return text;
}

}  // namespace

AlertSettings readAlertSettings(const OptionFile& file) {
    const AlertSettings defaults;
    AlertSettings s;
    s.firstPercent = percent(file.alertSetting(AlertSetting::FirstThreshold)).value_or(defaults.firstPercent);
    s.secondPercent =
        percent(file.alertSetting(AlertSetting::SecondThreshold)).value_or(defaults.secondPercent);
    // Both fall back together: a first threshold of 90 and a second of 80 gives the defaults for
    // both, never a mix.
    if (s.firstPercent >= s.secondPercent) {
        s.firstPercent = defaults.firstPercent;
        s.secondPercent = defaults.secondPercent;
    }
    const std::string projection = file.alertSetting(AlertSetting::Projection);
    // Only "0" and "1" are heeded; any other text keeps the default.
    s.projection = projection == "0" ? false : (projection == "1" ? true : defaults.projection);
    return s;
}

std::optional<AllowanceUse> allowanceUse(const MainState& state) {
    const long long hours = allowanceHours(state.temps);
    const std::optional<std::int64_t> used = durationSeconds(state.monthTotal);
    // For example, a Temps of "20" gives 72 000 seconds of allowance. No allowance, or an
    // unreadable month total, gives nothing.
    if (hours < 1 || !used)
        return std::nullopt;
    return AllowanceUse{*used, static_cast<std::int64_t>(hours) * 3600};
}

bool allowanceUsedUp(const std::optional<AllowanceUse>& use) {
    // A plan without an allowance is never used up.
    return use && use->usedSeconds >= use->allowanceSeconds;
}

std::optional<VolumeUse> volumeUse(const MainState& state) {
    const std::uint64_t allowance = allowanceBytes(state.dataAllowance);
    if (allowance == 0)
        return std::nullopt;
    return VolumeUse{state.monthVolume.total(), allowance};
}

// In doubles: a count of bytes times 100 may not fit in 64 bits, and the quotient of two exact
// products is exact when the share is a whole percentage.
double usedPercent(const AllowanceUse& use) {
    // For example, 54 000 of 72 000 seconds is 75.
    return static_cast<double>(use.usedSeconds) * 100 / static_cast<double>(use.allowanceSeconds);
}

double usedPercent(const VolumeUse& use) {
    return static_cast<double>(use.usedBytes) * 100 / static_cast<double>(use.allowanceBytes);
}

std::vector<AlertKind> dueAlerts(double percent, bool volume, bool projectedOverrun,
                                 const AlertSettings& settings, const SentAlerts& sent) {
    const AlertKind first = volume ? AlertKind::VolumeFirst : AlertKind::First;
    const AlertKind second = volume ? AlertKind::VolumeSecond : AlertKind::Second;
    const AlertKind projection = volume ? AlertKind::VolumeProjection : AlertKind::Projection;
    std::vector<AlertKind> due;
    // The second threshold supersedes the first. At 95 with thresholds of 80 and 90, only the
    // second is due, and while the share stays at or above 90 the first is never offered.
    if (percent >= settings.secondPercent) {
        if (!sent.has(second))
            due.push_back(second);
    } else if (percent >= settings.firstPercent && !sent.has(first)) {
        due.push_back(first);
    }
    // No projection once the allowance is reached: the overrun is then no longer a forecast.
    if (settings.projection && projectedOverrun && !sent.has(projection) && percent < 100)
        due.push_back(projection);
    return due;
}

AlertText alertText(AlertKind kind, const std::string& plan, const AllowanceUse& use,
                    const AlertSettings& settings, std::int64_t projectedSeconds, Date lastDay,
                    const Translator& translator) {
    const auto say = [&translator](const char* pattern, std::initializer_list<std::string_view> parts) {
        return fillText(translator.localized(pattern), parts);
    };
    // Whole hours, as allowanceUse built the allowance from a whole number of hours.
    const std::string allowance = std::to_string(use.allowanceSeconds / 3600) + " h";
    AlertText text;
    if (kind == AlertKind::Projection) {
        text.summary = say(QT_TRANSLATE_NOOP("Varlotte", "Forfait %1 : dépassement prévu"), {plan});
        text.body = say(QT_TRANSLATE_NOOP("Varlotte",
                                          "Au rythme actuel, le temps du mois atteindra %1 le %2, pour un "
                                          "forfait de %3."),
                        {durationFromSeconds(projectedSeconds), dateText(lastDay), allowance});
        return text;
    }
    // The summary quotes the threshold crossed, not the exact share used.
    const int share = kind == AlertKind::First ? settings.firstPercent : settings.secondPercent;
    text.summary =
        say(QT_TRANSLATE_NOOP("Varlotte", "Forfait %1 : %2 % utilisés"), {plan, std::to_string(share)});
    text.body = say(QT_TRANSLATE_NOOP("Varlotte", "Temps utilisé : %1 sur %2, temps restant : %3."),
                    {durationFromSeconds(use.usedSeconds), allowance,
                     durationFromSeconds(use.allowanceSeconds - use.usedSeconds)});
    return text;
}

AlertText volumeAlertText(AlertKind kind, const std::string& plan, const VolumeUse& use,
                          const AlertSettings& settings, std::uint64_t projectedBytes, Date lastDay,
                          const Translator& translator) {
    // Units and separator as the user reads them, through the translator.
    const std::string allowance = bytesText(use.allowanceBytes, translator);
    AlertText text;
    if (kind == AlertKind::VolumeProjection) {
        text.summary = fillText(
            translator.localized(QT_TRANSLATE_NOOP("Varlotte", "Forfait %1 : dépassement du volume prévu")),
            {plan});
        text.body = fillText(translator.localized(QT_TRANSLATE_NOOP(
                                 "Varlotte",
                                 "Au rythme actuel, le volume du mois atteindra %1 le %2, pour "
                                 "un forfait de %3.")),
                             {bytesText(projectedBytes, translator), dateText(lastDay), allowance});
        return text;
    }
    const int share = kind == AlertKind::VolumeFirst ? settings.firstPercent : settings.secondPercent;
    text.summary =
        fillText(translator.localized(QT_TRANSLATE_NOOP("Varlotte", "Forfait %1 : %2 % du volume utilisés")),
                 {plan, std::to_string(share)});
    // Clamped at zero, since an unsigned difference past the allowance would wrap.
    const std::uint64_t left = use.usedBytes < use.allowanceBytes ? use.allowanceBytes - use.usedBytes : 0;
    text.body = fillText(translator.localized(QT_TRANSLATE_NOOP(
                             "Varlotte", "Volume utilisé : %1 sur %2, volume restant : %3.")),
                         {bytesText(use.usedBytes, translator), allowance, bytesText(left, translator)});
    return text;
}

// The settings read here serve until check first sees a plan and month, and are then reread.
AllowanceAlerts::AllowanceAlerts(const MainState& state, const Clock& clock, DesktopNotifications& out,
                                 const OptionFile& file)
    : m_state(state), m_clock(clock), m_out(out), m_file(file), m_settings(readAlertSettings(m_file)) {}

void AllowanceAlerts::check() {
    const MainState& s = m_state;
    const std::optional<AllowanceUse> use = allowanceUse(s);
    const std::optional<VolumeUse> volume = volumeUse(s);
    // Nothing to watch without a plan name or any allowance; m_key and m_sent stay as they were.
    if (s.planName.empty() || (!use && !volume))
        return;
    const Date today = m_clock.today();
    const std::optional<long long> startDay = parseWhole(s.monthStartDay);
    // A start day outside 1 to 31, or an unreadable one, counts as the 1st.
    const BillingMonth month =
        billingMonth(today, startDay && *startDay >= 1 && *startDay <= 31 ? static_cast<int>(*startDay) : 1);
    std::string key = monthKey(s.planName, month.start);
    if (key != m_key) {
        // Another plan or a new month: its own record, and the settings as they are now.
        m_key = std::move(key);
        // Settings are reread only here, so a change in the option file takes effect at the next
        // plan or month.
        m_settings = readAlertSettings(m_file);
        m_sent = parseSent(m_file.sentAlerts(m_key));
    }
    // The pace of the month's first day says little (an hour on the first morning would make
    // hundreds by the end): the projection is heeded from its second day on.
    const bool paceHeeded = m_settings.projection && daysBetween(month.start, today) >= 1;
    std::vector<AlertKind> due;
    std::int64_t projected = 0;
    if (use) {
        bool overrun = false;
        // The time projection is worked out only while it can still be due: not yet sent and the
        // allowance not yet used up. Otherwise overrun stays false and projected stays 0.
        if (paceHeeded && !m_sent.has(AlertKind::Projection) && use->usedSeconds < use->allowanceSeconds) {
            const Projection p =
                projectMonth({use->usedSeconds, use->allowanceSeconds, 0, 0}, month, today, m_clock.now());
            overrun = p.overrunSeconds > 0;
            projected = p.usedSeconds;
        }
        due = dueAlerts(usedPercent(*use), false, overrun, m_settings, m_sent);
    }
    std::uint64_t projectedBytes = 0;
    if (volume) {
        // The same for data: once sent, projectedBytes stays 0, which is never above a nonzero
        // allowance, so no overrun is signalled.
        if (paceHeeded && !m_sent.has(AlertKind::VolumeProjection))
            projectedBytes = projectVolume(volume->usedBytes, month, today, m_clock.now());
        const std::vector<AlertKind> more = dueAlerts(
            usedPercent(*volume), true, projectedBytes > volume->allowanceBytes, m_settings, m_sent);
        // Time alerts come before data alerts, each in the order dueAlerts gave them.
        due.insert(due.end(), more.begin(), more.end());
    }
    if (due.empty())
        return;
    // Remembered before it is shown: a record that cannot be written (a full disk) still sends each
    // alert once in this run.
    markSent(due);
    // month.end is the day after the month's last day, so the date shown is the day before it.
    const Date lastDay = addDays(month.end, -1);
    for (AlertKind kind : due) {
        const bool ofVolume = kind == AlertKind::VolumeFirst || kind == AlertKind::VolumeSecond ||
                              kind == AlertKind::VolumeProjection;
        // A volume kind comes only from the volume branch and any other kind only from the time
        // branch, so each dereference finds a value. m_out also serves as the translator.
        const AlertText text =
            ofVolume ? volumeAlertText(kind, s.planName, *volume, m_settings, projectedBytes, lastDay, m_out)
                     : alertText(kind, s.planName, *use, m_settings, projected, lastDay, m_out);
        m_out.show(text.summary, text.body);
    }
}

void AllowanceAlerts::markSent(const std::vector<AlertKind>& kinds) {
    for (AlertKind kind : kinds) {
        // A second threshold also marks the first, so the first is never shown after it, for
        // example when the share jumps from 70 to 95.
        m_sent.add(kind);
        // The first threshold is behind too.
        if (kind == AlertKind::Second)
            m_sent.add(AlertKind::First);
        else if (kind == AlertKind::VolumeSecond)
            m_sent.add(AlertKind::VolumeFirst);
    }
    // The whole set is rewritten as one value under the current plan and month.
    m_file.setSentAlerts(m_key, sentText(m_sent));
}

}  // namespace vq
