/*
 * Computes SHA-256 through OpenSSL, in one call for bytes in memory and piece by piece for a file,
 * and writes both results through the same hex conversion. The validators accept just the form
 * that conversion produces for a 32-byte digest, so upper-case digits are refused.
 */
#include "engine/core/sha256.h"

#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace engine {
namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

std::string to_hex(const unsigned char* data, unsigned int size) {
    std::string out;
    out.reserve(size * 2u);
    for (unsigned int i = 0; i < size; ++i) {
        // High four bits first: the byte 0x3A becomes "3a".
        out.push_back(HEX_DIGITS[data[i] >> 4]);
        out.push_back(HEX_DIGITS[data[i] & 0x0F]);
    }
    return out;
}

struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// unique_ptr skips its deleter for a null pointer, so fclose never receives a failed open.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string Sha256::hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        return std::string();
    return to_hex(digest, size);
}

bool Sha256::file_hex(const std::filesystem::path& path, std::string& out) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return false;
    unsigned char buffer[1 << 16];
    while (true) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        if (got > 0 && EVP_DigestUpdate(context.get(), buffer, got) != 1) return false;
        // A short read means either the end of the file or an error; ferror after the loop tells
        // them apart. An empty file ends here at once and gets the digest of no bytes.
        if (got < sizeof buffer) break;
    }
    if (std::ferror(file.get()) != 0) return false;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &size) != 1) return false;
    // Written only on success, so a failed call leaves the caller's text as it was.
    out = to_hex(digest, size);
    return true;
}

bool Sha256::is_digest_string(std::string_view text) {
    if (text.size() != 64) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// The type test must come first, since get_ref is valid only on a string.
bool Sha256::is_digest_text(const Json& value) {
    return value.is_string() && is_digest_string(std::string_view(value.get_ref<const std::string&>()));
}

}  // namespace engine
