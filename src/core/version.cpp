/*
 * Hands out the VQ_VERSION text the build defines, unchanged.
 */
#include "core/version.h"

namespace vq {

const char* programVersion() {
    return VQ_VERSION;
}

}  // namespace vq
