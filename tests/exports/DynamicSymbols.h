#pragma once

// The dynamic symbol table of an ELF shared object, as the loader sees it.

#include <set>
#include <string>

namespace exportstest {

struct DynamicSymbols {
    bool ok = false;               // false: the file is missing or not a 64-bit ELF object
    std::set<std::string> defined; // exported by the object
    std::set<std::string> needed;  // undefined, to be found in other objects
    // (C++ names demangled in both)
};

DynamicSymbols ReadDynamicSymbols(const std::string& path);

// Names the static linker defines in every object (section bounds, image
// ends): not exports of anyone's code.
bool IsLinkerSymbol(const std::string& name);

} // namespace exportstest
