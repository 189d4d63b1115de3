#pragma once
// The classes the compiler emitted into the running program, as the
// program's own type information tells them: its symbol table names every
// class's type_info object (those of classes with internal linkage too), and
// each class's type_info names its bases. A test takes from it every class
// derived from a base, however the class's declaration is written and
// wherever its source lies. A polymorphic class's type_info is in the
// program wherever its virtual table is (with each object that builds one,
// or that defines its first out-of-line virtual function), and a base's
// wherever a derived class's is; a class template counts once per
// instantiation.

#include <cxxabi.h>
#include <elf.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace TestSupport {

namespace ClassesInProgramDetail {

// Whether `type` is `base` or derives from it (any access, virtually or not).
inline bool derivesFrom(abi::__class_type_info const& type, std::type_info const& base)
{
    if (type == base) {
        return true;
    }
    if (auto const* single = dynamic_cast<abi::__si_class_type_info const*>(&type)) {
        return derivesFrom(*single->__base_type, base);
    }
    if (auto const* several = dynamic_cast<abi::__vmi_class_type_info const*>(&type)) {
        for (unsigned i = 0; i < several->__base_count; ++i) {
            if (derivesFrom(*several->__base_info[i].__base_type, base)) {
                return true;
            }
        }
    }
    return false;
}

template <class Record>
bool readAt(std::ifstream& in, std::uint64_t offset, Record* records, std::size_t count)
{
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(records), static_cast<std::streamsize>(sizeof(Record) * count));
    return static_cast<bool>(in);
}

}  // namespace ClassesInProgramDetail

// The name a class is known by in source: its demangled name with every
// template argument list taken out ("SenseControllerCommand<XTrait>" is
// "SenseControllerCommand"; a class in an anonymous namespace keeps
// "(anonymous namespace)::" in its name).
inline std::string ClassNameWithoutArguments(std::type_info const& type)
{
    char const* mangled = type.name();
    if (*mangled == '*') {
        ++mangled;  // a class with internal linkage
    }
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> const demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                           std::free);
    std::string const full = status == 0 && demangled ? demangled.get() : mangled;
    std::string name;
    int depth = 0;
    for (char c : full) {
        depth += c == '<' ? 1 : 0;
        if (depth == 0) {
            name += c;
        }
        depth -= c == '>' && depth > 0 ? 1 : 0;
    }
    return name;
}

// Every class of the running program that is `base` or derives from it,
// each once. Empty, with `problem` saying why, when the program's symbol
// table cannot be read (a stripped program) or does not hold `base`'s
// type_info; `problem` is left alone otherwise.
inline std::vector<std::type_info const*> ClassesDerivedFrom(std::type_info const& base, std::string& problem)
{
    namespace Detail = ClassesInProgramDetail;
    std::vector<std::type_info const*> found;
    std::ifstream in("/proc/self/exe", std::ios::binary);
    Elf64_Ehdr header{};
    if (!Detail::readAt(in, 0, &header, 1) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr)) {
        problem = "the program is not a 64-bit ELF file that can be read";
        return found;
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!Detail::readAt(in, header.e_shoff, sections.data(), sections.size())) {
        problem = "the program's section headers cannot be read";
        return found;
    }
    // Each type_info object: "_ZTI" and the type's mangled name.
    struct Symbol {
        std::string name;
        std::uint64_t address;
    };
    std::vector<Symbol> typeInfos;
    for (Elf64_Shdr const& section : sections) {
        if (section.sh_type != SHT_SYMTAB || section.sh_entsize != sizeof(Elf64_Sym) ||
            section.sh_link >= sections.size()) {
            continue;
        }
        std::vector<Elf64_Sym> symbols(section.sh_size / sizeof(Elf64_Sym));
        Elf64_Shdr const& strings = sections[section.sh_link];
        std::string names(strings.sh_size, '\0');
        if (!Detail::readAt(in, section.sh_offset, symbols.data(), symbols.size()) ||
            !Detail::readAt(in, strings.sh_offset, names.data(), names.size())) {
            problem = "the program's symbol table cannot be read";
            return found;
        }
        for (Elf64_Sym const& symbol : symbols) {
            if (ELF64_ST_TYPE(symbol.st_info) != STT_OBJECT || symbol.st_shndx == SHN_UNDEF ||
                symbol.st_name >= names.size() || names.compare(symbol.st_name, 4, "_ZTI") != 0) {
                continue;
            }
            typeInfos.push_back({names.c_str() + symbol.st_name, symbol.st_value});
        }
    }
    // Where the loader placed the program: `base`'s own type_info, whose
    // symbol is "_ZTI" and the name type_info gives.
    std::string const baseSymbol = std::string("_ZTI") + base.name();
    std::uint64_t shift = 0;
    bool placed = false;
    for (Symbol const& symbol : typeInfos) {
        if (symbol.name == baseSymbol) {
            shift = reinterpret_cast<std::uintptr_t>(&base) - symbol.address;
            placed = true;
        }
    }
    if (!placed) {
        problem = "the program's symbol table holds no " + baseSymbol + " (a stripped program?)";
        return found;
    }
    std::set<std::type_info const*> seen;
    for (Symbol const& symbol : typeInfos) {
        auto const* type = reinterpret_cast<std::type_info const*>(symbol.address + shift);
        auto const* record = dynamic_cast<abi::__class_type_info const*>(type);
        if (record != nullptr && Detail::derivesFrom(*record, base) && seen.insert(type).second) {
            found.push_back(type);
        }
    }
    return found;
}

}  // namespace TestSupport
