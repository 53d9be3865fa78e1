#pragma once
// The plan box's list: the connection profiles, then the saved plans that no profile names.

#include <string>
#include <vector>

namespace vq {

// `profiles` in their order, then every name of `savedPlans` that is not among them (names match
// as the INI file matches keys, without regard to case), in alphabetical order regardless of case.
std::vector<std::string> planBoxList(const std::vector<std::string>& profiles,
                                     std::vector<std::string> savedPlans);

}  // namespace vq
