# Values that are fixed at build time. They live in the cache (cmake -D...) and
# reach the code through one generated header; nothing reads them at run time
# from the environment.
set(CAMVANE_MAKER_URL "http://www.orvandel.com" CACHE STRING
    "Maker's web address that begins the extension namespace names")

# Password sent in an address assignment for a device that has none yet.
set(CAMVANE_DEFAULT_DEVICE_PASSWORD "7093" CACHE STRING
    "Password the SDK uses for a device without one (multicast address assignment)")

# Cipher key of the program's account file: its first 32 bytes are the AES-256
# and RC4 key. Files written under one key can be read only with the same key.
set(CAMVANE_ACCOUNT_KEY "MQZXWKRPNVTLJHGYBZQMXWRKPVNTJLHYGQB" CACHE STRING
    "Cipher key of the account file (at least 32 bytes; the first 32 are used)")
string(LENGTH "${CAMVANE_ACCOUNT_KEY}" _account_key_bytes)
if(_account_key_bytes LESS 32)
  # The key itself is never printed.
  message(FATAL_ERROR "CAMVANE_ACCOUNT_KEY is ${_account_key_bytes} bytes long; it needs at least 32")
endif()
# Written as escaped bytes so that any key text makes a valid C string.
string(HEX "${CAMVANE_ACCOUNT_KEY}" _account_key_hex)
string(REGEX REPLACE "(..)" "\\\\x\\1" CAMVANE_ACCOUNT_KEY_ESCAPED "${_account_key_hex}")

set(CAMVANE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${CAMVANE_GENERATED_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/camvane_settings.h.in
               ${CAMVANE_GENERATED_DIR}/camvane_settings.h @ONLY)
add_library(camvane_settings INTERFACE)
target_include_directories(camvane_settings INTERFACE ${CAMVANE_GENERATED_DIR})
