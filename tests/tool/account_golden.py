#!/usr/bin/env python3
"""Golden account-file lines for AccountFileTest.cpp, made outside the program:
AES-256-ECB from python3-cryptography, RC4 written out below. Run it and paste
its output into the test's table when the cases change:
    python3 tests/tool/account_golden.py
"""
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

KEY = b"MQZXWKRPNVTLJHGYBZQMXWRKPVNTJLHYGQB"[:32]  # the default key setting


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256
        s[i], s[j] = s[j], s[i]
    out, i, j = bytearray(), 0, 0
    for byte in data:
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) % 256])
    return bytes(out)


def record(text, length=None):
    plain = bytes([len(text) % 256 if length is None else length]) + text
    plain += b"0" * (16 - len(plain) % 16)
    enc = Cipher(algorithms.AES(KEY), modes.ECB()).encryptor()
    return enc.update(plain) + enc.finalize()


def line(user, password):
    data = rc4(KEY, b"USE:") + record(user) + rc4(KEY, b"PWD:") + record(password)
    return data.hex()


CASES = [
    ("admin", "1234"),
    ("", ""),
    ("operator-14byt", "fifteen-bytes-x"),  # 14 bytes (one block), 15 bytes (two blocks)
]


def line_with_oversized_user_length():
    """A one-block user record whose length byte (200) runs past the block."""
    data = rc4(KEY, b"USE:") + record(b"admin", 200) + rc4(KEY, b"PWD:") + record(b"1234")
    return data.hex()


if __name__ == "__main__":
    for user, password in CASES:
        assert len(line(user.encode(), password.encode())) <= 510
        print(f'{{"{user}", "{password}", "{line(user.encode(), password.encode())}"}},')
    print(f'oversized user length byte: "{line_with_oversized_user_length()}"')
