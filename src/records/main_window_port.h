#pragma once
// What the record editor reads and changes on the main window: the plan in use (which the editor
// never changes), its allowance, counters and prices, the amount due and the month's volume.

#include <string>

#include "core/volume.h"

namespace vq {

class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;
    virtual std::string planName() const = 0;
    virtual std::string allowanceHours() const = 0;  // `Temps`
    virtual std::string monthTotal() const = 0;      // `LCD1` (`tmpstotal`)
    virtual std::string allowanceLeft() const = 0;   // `LCD2`
    virtual void setMonthTotal(const std::string& total) = 0;
    virtual void setAllowanceLeft(const std::string& value) = 0;
    virtual std::string firstMinutePrice() const = 0;          // `Text3`
    virtual std::string minutePrice() const = 0;               // `Text6`
    virtual void setAmountDue(const std::string& amount) = 0;  // `Text7`
    // The plan in use's month volume as stored; a main window that shows no volume ignores it.
    virtual void setMonthVolume(const Volume& volume) { (void)volume; }
};

}  // namespace vq
