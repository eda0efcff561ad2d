// RSA block layout of the encrypted assignment, checked by decrypting.
#include <gtest/gtest.h>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <string>
#include <vector>

#include "AssignMessage.h"
#include "RsaBlocks.h"

namespace {

using namespace orv::multicast;

RsaKey NewRsaKey(unsigned bits)
{
    // The new key is wrapped in RsaKey, which the tests release, dereference with get and test as
    // a bool.
    return RsaKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(bits)));
}

// The key in PEM form, written by write (public or private).
template <typename Write>
std::string Pem(Write write)
{
    // BIO_get_mem_data points into the memory BIO's own buffer, so the text is copied into the
    // string before BIO_free releases it.
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio);
    char* data = nullptr;
    long len = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(len));
    BIO_free(bio);
    return pem;
}

std::string PublicPem(EVP_PKEY* key)
{
    return Pem([key](BIO* bio) { PEM_write_bio_PUBKEY(bio, key); });
}

std::string PrivatePem(EVP_PKEY* key)
{
    // The private key is written unencrypted, with no cipher and no pass phrase, to check that
    // private-key PEM is refused where a public key is expected.
    return Pem([key](BIO* bio) { PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr); });
}

// A public key with the modulus of base and the public exponent e.
RsaKey WithExponent(EVP_PKEY* base, unsigned long e)
{
    // This builds a public-only RSA key from base's modulus and an arbitrary exponent e, including
    // values such as 1 or 2 that key generation would never pick. If EVP_PKEY_fromdata refuses the
    // parameters, key stays null, and ASSERT_TRUE in the test catches it.
    BIGNUM* n = nullptr;
    EVP_PKEY_get_bn_param(base, OSSL_PKEY_PARAM_RSA_N, &n);
    BIGNUM* exponent = BN_new();
    BN_set_word(exponent, e);
    OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
    OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_N, n);
    OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_E, exponent);
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(build);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY* key = nullptr;
    if (EVP_PKEY_fromdata_init(ctx) > 0)
        EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_PUBLIC_KEY, params);
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(build);
    BN_free(exponent);
    BN_free(n);
    return RsaKey(key);
}

std::string DecryptBlock(EVP_PKEY* key, const unsigned char* in, size_t len)
{
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    EVP_PKEY_decrypt_init(ctx);
    // RSA_PKCS1_PADDING is the padding the block layout is checked against. The 512-byte output is
    // larger than any plaintext a 2048-bit key can yield, and a failure comes back as "<failed>".
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
    std::vector<unsigned char> out(512);
    size_t outLen = out.size();
    int r = EVP_PKEY_decrypt(ctx, out.data(), &outLen, in, len);
    EVP_PKEY_CTX_free(ctx);
    return r > 0 ? std::string(out.begin(), out.begin() + static_cast<long>(outLen)) : "<failed>";
}

std::string Text(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>('a' + i % 26);
    return s;
}

class MulticastRsa : public ::testing::Test {
protected:
    // One 2048-bit key is generated for the whole suite. It is released from RsaKey into the raw
    // static pointer and freed after the last test.
    static void SetUpTestSuite() { s_key = NewRsaKey(2048).release(); }
    static void TearDownTestSuite() { EVP_PKEY_free(s_key); }
    static EVP_PKEY* s_key;
};
EVP_PKEY* MulticastRsa::s_key = nullptr;

TEST_F(MulticastRsa, TextIsCutIntoBlocksOf200PlacedAt256ByteSteps)
{
    const std::string pem = PublicPem(s_key);
    struct Case {
        size_t plain;
        std::vector<size_t> blocks; // plaintext bytes per block
    };
    const Case cases[] = {
        {450, {200, 200, 50}},
        {0, {0}},
        {1, {1}},
        {200, {200}},
        {201, {200, 1}},
        {400, {200, 200}},
        {kMaxEncryptedXml, std::vector<size_t>(16, 200)},
    };
    for (const Case& c : cases) {
        const std::string plain = Text(c.plain);
        std::vector<unsigned char> out(kCipherBufferSize, 0);
        int n = RsaEncryptInBlocks(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), pem, out.data(),
                                   out.size());
        ASSERT_EQ(static_cast<int>(256 * c.blocks.size()), n) << c.plain;
        std::string joined;
        for (size_t i = 0; i < c.blocks.size(); ++i) {
            // PKCS#1 v1.5 padding is randomised, so blocks cannot be compared with fixed bytes.
            // Each one is instead decrypted with the private key.
            std::string block = DecryptBlock(s_key, out.data() + 256 * i, 256);
            EXPECT_EQ(c.blocks[i], block.size()) << c.plain << " block " << i;
            joined += block;
        }
        EXPECT_EQ(plain, joined) << c.plain;
    }
}

TEST_F(MulticastRsa, LongerTextThanTheBufferIsRefused)
{
    const std::string plain = Text(kMaxEncryptedXml + 1);
    // The 64 extra bytes of 0xEE lie beyond the size passed in. After -3, the first of them must
    // still be 0xEE, showing nothing was written past the given length.
    std::vector<unsigned char> out(kCipherBufferSize + 64, 0xEE);
    int n = RsaEncryptInBlocks(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), PublicPem(s_key),
                               out.data(), kCipherBufferSize);
    EXPECT_EQ(-3, n);
    EXPECT_EQ(0xEE, out[kCipherBufferSize]);
}

TEST_F(MulticastRsa, UnusableKeysAreRefused)
{
    RsaKey shortKey = NewRsaKey(1024);
    RsaKey ecKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    const std::string pem = PublicPem(s_key);
    struct Case {
        const char* what;
        std::string keyText;
        int result;
    };
    const Case cases[] = {
        {"1024-bit RSA key", PublicPem(shortKey.get()), -2},
        {"EC key", PublicPem(ecKey.get()), -1},
        {"private key PEM", PrivatePem(s_key), -1},
        {"PEM armour around garbage", "-----BEGIN PUBLIC KEY-----\nTm8ga2V5\n-----END PUBLIC KEY-----\n", -1},
        {"empty text", "", -1},
        {"key cut in half", pem.substr(0, pem.size() / 2), -1},
        {"key after a NUL byte", std::string("\0", 1) + pem, -1},
    };
    // Only the byte 'x' is encrypted; the length of 1 leaves the array's terminating NUL out.
    const unsigned char plain[] = "x";
    for (const Case& c : cases) {
        unsigned char out[kCipherBufferSize];
        EXPECT_EQ(c.result, RsaEncryptInBlocks(plain, 1, c.keyText, out, sizeof out)) << c.what;
    }
    EXPECT_TRUE(LoadRsaPublicKey(pem));
    EXPECT_TRUE(LoadRsaPublicKey(PublicPem(shortKey.get()))); // a key, refused later for its size
    EXPECT_FALSE(LoadRsaPublicKey(PublicPem(ecKey.get())));
}

// With e = 1 the "ciphertext" is the padded text itself; an even exponent
// is no RSA key. Such keys are refused before anything is encrypted.
TEST_F(MulticastRsa, ExponentsThatDoNotHideTheTextAreRefused)
{
    const std::string secret = "<password>Pa55word</password>";
    struct Case {
        unsigned long e;
        bool usable;
    } cases[] = {{1, false}, {2, false}, {4, false}, {65536, false}, {3, true}, {65537, true}};
    for (const Case& c : cases) {
        RsaKey key = WithExponent(s_key, c.e);
        ASSERT_TRUE(key) << c.e;
        const std::string pem = PublicPem(key.get());
        std::vector<unsigned char> out(kCipherBufferSize, 0);
        int n = RsaEncryptInBlocks(reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), pem,
                                   out.data(), out.size());
        EXPECT_EQ(c.usable ? 256 : -1, n) << c.e;
        EXPECT_EQ(c.usable, static_cast<bool>(LoadRsaPublicKey(pem))) << c.e;
        const std::string written(out.begin(), out.end());
        // The whole zero-filled buffer is searched for the password, so a refused key must leave
        // no plaintext in it. With e = 1 the padded text itself would appear.
        EXPECT_EQ(std::string::npos, written.find("Pa55word")) << c.e;
    }
}

} // namespace
