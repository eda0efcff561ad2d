# Values that are fixed at build time. They live in the cache (cmake -D...) and
# reach the code through one generated header; nothing reads them at run time
# from the environment.
set(CAMVANE_MAKER_URL "http://www.orvandel.com" CACHE STRING
    "Maker's web address that begins the extension namespace names")

# Password sent in an address assignment for a device that has none yet.
set(CAMVANE_DEFAULT_DEVICE_PASSWORD "7093" CACHE STRING
    "Password the SDK uses for a device without one (multicast address assignment)")

set(CAMVANE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${CAMVANE_GENERATED_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/camvane_settings.h.in
               ${CAMVANE_GENERATED_DIR}/camvane_settings.h @ONLY)
add_library(camvane_settings INTERFACE)
target_include_directories(camvane_settings INTERFACE ${CAMVANE_GENERATED_DIR})
