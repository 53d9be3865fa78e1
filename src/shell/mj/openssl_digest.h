#pragma once
// The FileDigest port over OpenSSL's libcrypto, which the update helper links for the signature too.

#include "shell/file_digest.h"

namespace vq {

class OpenSslDigest final : public FileDigest {
public:
    std::optional<std::string> sha256OfFile(const std::string& path) const override;
};

}  // namespace vq
