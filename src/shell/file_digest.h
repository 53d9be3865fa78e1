#pragma once
// The port that gives a file's SHA-256 digest, which a downloaded update is checked against (the
// signature covers the digest, not the file); the update helper's is OpenSSL's.

#include <optional>
#include <string>

namespace vq {

class FileDigest {
public:
    virtual ~FileDigest() = default;
    // The digest of the file's content as 64 lower-case hexadecimal digits; nothing when the file
    // cannot be read.
    virtual std::optional<std::string> sha256OfFile(const std::string& path) const = 0;
};

}  // namespace vq
