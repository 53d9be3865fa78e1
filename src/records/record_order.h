#pragma once
// The records in date order, for showing: the store keeps its own order, which every operation on a
// record uses.

#include <cstddef>
#include <string>
#include <vector>

namespace vq {

// The positions of `lines` sorted by their date, then their start time, the newest last; lines
// whose date cannot be read come first, and lines that tie keep their stored order.
std::vector<std::size_t> dateOrder(const std::vector<std::string>& lines);

}  // namespace vq
