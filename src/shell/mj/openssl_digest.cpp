/*
 * Hashes a file with OpenSSL's EVP interface by streaming it through a digest context, which a
 * unique_ptr frees on every return path, then writes the bytes as lower-case hexadecimal.
 */
#include "shell/mj/openssl_digest.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <vector>

namespace vq {

namespace {

struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

std::optional<std::string> OpenSslDigest::sha256OfFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    if (!in || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        return std::nullopt;
    }
    // The file is read in pieces: an update may be larger than is worth holding in memory at once.
    std::vector<char> buffer(65536);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read may be short or empty, and gcount gives what was actually read. An empty
        // file therefore hashes as no data.
        if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(in.gcount())) != 1) {
            return std::nullopt;
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // End of file sets failbit, which ends the loop normally; only badbit marks a read error here.
    if (in.bad() || EVP_DigestFinal_ex(context.get(), digest, &size) != 1) {
        return std::nullopt;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0x0f];
    }
    return hex;
}

}  // namespace vq
