/*
 * Reads a whole 64-bit ELF file into memory and walks every SHT_DYNSYM section, putting global,
 * weak and unique symbols into needed when undefined and into defined when not hidden, with C++
 * names demangled. Each offset taken from the file passes ReadAt's bounds check, so a short or
 * damaged file gives an empty or partial result instead of a read past the buffer. IsLinkerSymbol
 * picks out the names the linker adds to every object.
 */
#include "DynamicSymbols.h"

#include <cxxabi.h>
#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace exportstest {
namespace {

std::string Demangle(const char* name)
{
    int status = 0;
    // __cxa_demangle returns a malloc'd string that must be freed; a name that is not mangled,
    // such as a C function, comes back unchanged.
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || !plain)
        return name;
    std::string out = plain;
    std::free(plain);
    return out;
}

template <typename T>
bool ReadAt(const std::vector<char>& file, size_t offset, T* out)
{
    // Two comparisons, so offset plus sizeof(T) can never overflow: a 100-byte file, offset 96 and
    // an 8-byte T give 4 < 8, so the read is refused.
    if (offset > file.size() || file.size() - offset < sizeof(T))
        return false;
    std::memcpy(out, file.data() + offset, sizeof(T));
    return true;
}

} // namespace

DynamicSymbols ReadDynamicSymbols(const std::string& path)
{
    DynamicSymbols result;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return result;
    std::vector<char> file(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    if (!in.read(file.data(), static_cast<std::streamsize>(file.size())))
        return result;
    Elf64_Ehdr header;
    if (!ReadAt(file, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr))
        return result;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (size_t i = 0; i < sections.size(); ++i)
        if (!ReadAt(file, header.e_shoff + i * sizeof(Elf64_Shdr), &sections[i]))
            return result;
    for (const Elf64_Shdr& table : sections) {
        if (table.sh_type != SHT_DYNSYM || table.sh_link >= sections.size() || table.sh_entsize != sizeof(Elf64_Sym))
            continue;
        const Elf64_Shdr& names = sections[table.sh_link];
        for (size_t at = 0; at + sizeof(Elf64_Sym) <= table.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            // Entry 0 of a symbol table is the null symbol; an st_name of 0 skips it, along with
            // any other nameless entry.
            if (!ReadAt(file, table.sh_offset + at, &sym) || sym.st_name == 0 || sym.st_name >= names.sh_size)
                continue;
            const size_t nameAt = names.sh_offset + sym.st_name;
            if (nameAt >= file.size())
                continue;
            const char* name = file.data() + nameAt;
            // The name must end with a NUL inside the file before it is used as a C string.
            if (!std::memchr(name, '\0', file.size() - nameAt))
                continue;
            const unsigned binding = ELF64_ST_BIND(sym.st_info);
            if (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE)
                continue;
            if (sym.st_shndx == SHN_UNDEF)
                result.needed.insert(Demangle(name));
            else if (ELF64_ST_VISIBILITY(sym.st_other) != STV_HIDDEN)
                result.defined.insert(Demangle(name));
        }
        // ok is set once a well-formed dynamic symbol table is seen, so an object without one
        // reports ok false.
        result.ok = true;
    }
    return result;
}

bool IsLinkerSymbol(const std::string& name)
{
    static const char* const kNames[] = {"_edata", "_end", "__bss_start", "_init", "_fini"};
    for (const char* n : kNames)
        if (name == n)
            return true;
    // rfind(prefix, 0) == 0 is a starts-with test; these prefixes mark the bounds of named
    // sections.
    return name.rfind("__start_", 0) == 0 || name.rfind("__stop_", 0) == 0;
}

} // namespace exportstest
