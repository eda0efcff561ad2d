#pragma once

#include <openssl/evp.h>

#include <cstddef>
#include <memory>
#include <string>

namespace orv::multicast {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using RsaKey = std::unique_ptr<EVP_PKEY, PkeyFree>;

constexpr int kRsaKeyBits = 2048;

// One PEM-encoded RSA public key (SubjectPublicKeyInfo) read from the text, up
// to its first NUL; none when the text holds no such key, or one whose public
// exponent is below 3 or even: with e = 1 the "ciphertext" is the padded text
// itself, and an even exponent is no RSA key at all.
RsaKey LoadRsaPublicKey(const std::string& keyText);

// Encrypts plaintext with the key (RSAES-PKCS1-v1_5): up to 200 bytes in one
// block, longer texts in 200-byte blocks (the last one shorter) whose
// ciphertexts lie 256 bytes apart in out. Returns the ciphertext length, or
// -1 no usable key, -2 the key is not 2048 bits (other block sizes do not fit
// the layout), -3 out is too small, or OpenSSL's negative result (-1 for 0)
// for a block that failed.
int RsaEncryptInBlocks(const unsigned char* plaintext, size_t length, const std::string& keyText, unsigned char* out,
                       size_t outSize);

} // namespace orv::multicast
