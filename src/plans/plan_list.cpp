/*
 * Builds the plan box list: the profiles in their order, then the saved plans whose folded names
 * are new, sorted by folded name.
 */
#include "plans/plan_list.h"

#include <algorithm>
#include <set>

#include "core/ini_text.h"

namespace vq {

std::vector<std::string> planBoxList(const std::vector<std::string>& profiles,
                                     std::vector<std::string> savedPlans) {
    std::set<std::string> listed;
    for (const std::string& p : profiles)
        listed.insert(ini::foldName(p));
    std::vector<std::pair<std::string, std::string>> extra;  // folded name, name
    for (std::string& name : savedPlans) {
        std::string folded = ini::foldName(name);
        // insert().second is false for a folded name already seen, so {"Home"} with saved
        // {"home","Work"} gives {"Home","Work"}.
        if (listed.insert(folded).second)
            extra.emplace_back(std::move(folded), std::move(name));
    }
    // Pairs sort by folded name first, so the order ignores case.
    std::sort(extra.begin(), extra.end());
    std::vector<std::string> out = profiles;
    for (auto& [folded, name] : extra)
        out.push_back(std::move(name));
    return out;
}

}  // namespace vq
