/*
 * Hashes strings and files with SHA-256 and compares the results with two fixed digests and with
 * each other. It also covers the check that tells a digest text from other JSON values, and the
 * random hex helper. The file test ties the two hashing paths together: the same bytes must give
 * the same digest from memory and from disk. It works in a temporary folder with a random name, so
 * runs side by side do not share files.
 */
#include "engine/core/sha256.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/random_bytes.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* EMPTY_DIGEST = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr const char* ABC_DIGEST = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(Sha256Test, KnownDigests) {
    EXPECT_EQ(Sha256::hex(""), EMPTY_DIGEST);
    EXPECT_EQ(Sha256::hex("abc"), ABC_DIGEST);
    // The explicit length 3 matters: built from the literal alone, the string would stop at the
    // NUL and hold just "a", and the next check would compare equal digests.
    EXPECT_EQ(Sha256::hex(std::string("a\0b", 3)), Sha256::hex(std::string("a\0b", 3)));
    EXPECT_NE(Sha256::hex(std::string("a\0b", 3)),
              Sha256::hex("a"));  // NUL bytes are hashed, not a terminator
}

TEST(Sha256Test, FileDigestMatchesTextDigest) {
    const fs::path folder = fs::temp_directory_path() / ("slime_sha_test_" + RandomBytes::hex(8));
    fs::create_directories(folder);
    // Larger than one read piece, so the pieces must be joined in order.
    std::string bytes;
    // The pattern repeats every 251 bytes, an odd length, so pieces of a power-of-two size differ
    // from their neighbours and a swapped pair changes the digest. The largest product, 199999 *
    // 7919, still fits a 32-bit int.
    for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>((i * 7919) % 251));
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before
    // file_hex reads them.
    std::ofstream(folder / "big.bin", std::ios::binary) << bytes;
    std::ofstream(folder / "empty.bin", std::ios::binary).close();

    std::string digest = "kept";
    ASSERT_TRUE(Sha256::file_hex(folder / "big.bin", digest));
    EXPECT_EQ(digest, Sha256::hex(bytes));
    ASSERT_TRUE(Sha256::file_hex(folder / "empty.bin", digest));
    EXPECT_EQ(digest, EMPTY_DIGEST);

    // Set again so that the last check can show that failed calls leave the output string
    // untouched.
    digest = "kept";
    EXPECT_FALSE(Sha256::file_hex(folder / "missing.bin", digest));
    EXPECT_FALSE(Sha256::file_hex(folder, digest));  // a folder is not readable as a file
    EXPECT_EQ(digest, "kept");
    fs::remove_all(folder);
}

TEST(Sha256Test, DigestTexts) {
    const std::string good = ABC_DIGEST;
    std::string upper = good;
    upper[0] = 'B';
    std::string non_hex = good;
    // Index 63 is the last of the 64 digits, so a check that stops early would miss it.
    non_hex[63] = 'g';
    EXPECT_TRUE(Sha256::is_digest_text(Json(good)));
    EXPECT_FALSE(Sha256::is_digest_text(Json(upper)));
    EXPECT_FALSE(Sha256::is_digest_text(Json(non_hex)));
    EXPECT_FALSE(Sha256::is_digest_text(Json(good.substr(1))));
    EXPECT_FALSE(Sha256::is_digest_text(Json(good + "0")));
    EXPECT_FALSE(Sha256::is_digest_text(Json("")));
    EXPECT_FALSE(Sha256::is_digest_text(Json(1.0)));
    EXPECT_FALSE(Sha256::is_digest_text(Json(nullptr)));
    EXPECT_FALSE(Sha256::is_digest_text(Json::array({good})));
}

TEST(RandomBytesTest, GivesFreshLowerCaseHex) {
    const std::string a = RandomBytes::hex(16);
    const std::string b = RandomBytes::hex(16);
    ASSERT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);  // 2^-128 chance of a false failure
    EXPECT_EQ(RandomBytes::hex(0), "");
    EXPECT_EQ(RandomBytes::hex(8).size(), 16u);
}

}  // namespace
}  // namespace engine
