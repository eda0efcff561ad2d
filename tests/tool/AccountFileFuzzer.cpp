// The account file reader on arbitrary file contents: no read past a record,
// whatever the lengths, markers, digits and line ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AccountManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const AccountManager store("MQZXWKRPNVTLJHGYBZQMXWRKPVNTJLHYGQB");
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    std::string user;
    std::string password;
    store.ReadAccountText(text, user, password);
    return 0;
}
