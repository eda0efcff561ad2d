/*
 * Reads a PEM public key from text and keeps it only if it is RSA with an odd public exponent of
 * at least 3. It then encrypts a buffer with that key in fixed blocks, using PKCS #1 v1.5 padding.
 * Each encryption loads the key anew from the text, and each OpenSSL failure path clears the
 * thread's error queue before returning.
 */
#include "RsaBlocks.h"

#include "AssignMessage.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>

namespace orv::multicast {
namespace {

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct CtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct BnFree {
    void operator()(BIGNUM* b) const { BN_free(b); }
};

// The public exponent is odd and at least 3.
bool HidesTheText(const EVP_PKEY* key)
{
    BIGNUM* raw = nullptr;
    if (EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_E, &raw) != 1)
        return false;
    std::unique_ptr<BIGNUM, BnFree> e(raw);
    // BN_num_bits is 1 for e = 1 and 0 for e = 0, so requiring at least 2 bits and an odd value
    // rules both out: 65537 (17 bits, odd) passes, and 1 does not.
    return !BN_is_negative(e.get()) && BN_is_odd(e.get()) && BN_num_bits(e.get()) >= 2;
}

} // namespace

RsaKey LoadRsaPublicKey(const std::string& keyText)
{
    // A length of -1 makes the memory buffer run to the text's first NUL.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(keyText.c_str(), -1));
    RsaKey key;
    if (bio)
        key.reset(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (key && (!EVP_PKEY_is_a(key.get(), "RSA") || !HidesTheText(key.get())))
        key.reset();
    // A refused key leaves nothing behind on this thread's error queue.
    ERR_clear_error();
    return key;
}

int RsaEncryptInBlocks(const unsigned char* plaintext, size_t length, const std::string& keyText, unsigned char* out,
                       size_t outSize)
{
    RsaKey key = LoadRsaPublicKey(keyText);
    if (!key || (!plaintext && length > 0) || !out)
        return -1;
    if (EVP_PKEY_get_bits(key.get()) != kRsaKeyBits)
        return -2;
    // A text of 0 to 200 bytes takes one block. A text of 201 bytes takes two, so out must then
    // hold 512 bytes.
    size_t blocks = length <= kPlainBlockSize ? 1 : (length + kPlainBlockSize - 1) / kPlainBlockSize;
    if (blocks * kCipherBlockSize > outSize)
        return -3;
    std::unique_ptr<EVP_PKEY_CTX, CtxFree> ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0) {
        ERR_clear_error();
        return -1;
    }
    size_t total = 0;
    for (size_t i = 0; i < blocks; ++i) {
        size_t offset = i * kPlainBlockSize;
        size_t n = std::min(kPlainBlockSize, length - offset);
        size_t outLen = kCipherBlockSize;
        int r = EVP_PKEY_encrypt(ctx.get(), out + i * kCipherBlockSize, &outLen, plaintext + offset, n);
        if (r <= 0) {
            ERR_clear_error();
            return r < 0 ? r : -1;
        }
        // A single block reports the length OpenSSL wrote. With several blocks, the count runs to
        // the end of the last 256-byte slot.
        total = blocks == 1 ? outLen : (i + 1) * kCipherBlockSize;
    }
    return static_cast<int>(total);
}

} // namespace orv::multicast
