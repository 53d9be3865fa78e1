#pragma once
// The program's version as the user reads it ("3.23"), set by the build from the one place that
// holds it.

namespace vq {

const char* programVersion();

}  // namespace vq
