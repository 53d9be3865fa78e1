/*
 * Checks that OpenSslDigest hashes a whole file into lowercase hex SHA-256, and that a file that
 * cannot be opened gives no value.
 */
#include "shell/mj/openssl_digest.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fakes.h"

namespace vq {
namespace {

// Each expected value is the SHA-256 of the exact bytes written, so a dropped or added byte would
// change it.
TEST(OpenSslDigest, ReadsWholeBinaryFilesAndReportsMissingOnes) {
    test::TempDir dir;
    const OpenSslDigest digest;
    test::writeFile(dir.file("abc"), "abc");
    EXPECT_EQ(digest.sha256OfFile(dir.file("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A million bytes: several read buffers.
    test::writeFile(dir.file("big"), std::string(1000000, 'a'));
    EXPECT_EQ(digest.sha256OfFile(dir.file("big")),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // A NUL inside binary content must not stop the read.
    test::writeFile(dir.file("bin"), std::string("\x7f"
                                                 "ELF\0\0\x01\xff",
                                                 8));
    EXPECT_EQ(digest.sha256OfFile(dir.file("bin")),
              "168d291c2324557430193ef15ea3afccad66f035bd5c62d9725b7bca657102da");
    // A missing file yields std::nullopt rather than the digest of empty content.
    EXPECT_EQ(digest.sha256OfFile(dir.file("missing")), std::nullopt);
}

}  // namespace
}  // namespace vq
