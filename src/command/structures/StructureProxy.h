#pragma once
// A view of one raw buffer as one registered controller structure, for one
// dump. Owns nothing, never changes the registry, and never reads or writes
// outside the buffer length it was given: a member that does not lie wholly
// inside the buffer reads as empty text and is not written.

#include <cstdint>
#include <string>
#include <vector>

#include "common/containers/List.h"

struct MemberRecord;

class StructureProxy {
public:
    // Binds the first registered structure of that name to buffer, which holds
    // length bytes. buffer may be null when only the description is wanted. A
    // name that is not registered gives an empty proxy: size 0, no members.
    StructureProxy(char const* structureName, unsigned char* buffer, unsigned long length);
    // As above, with a buffer that holds the structure's whole declared size
    // (0 bytes when buffer is null).
    StructureProxy(char const* structureName, unsigned char* buffer);

    // The declared size of the bound structure; 0 for an empty proxy.
    std::uint64_t getStructureSize() const;

    // The member names in registration order; the pointers stay valid for the
    // life of the process.
    Common::list<char const*> memberNameList() const;

    // The members in registration order, each as the first registered member
    // of its name (the one the look-ups by name below find); the records stay
    // valid for the life of the process. Empty for an empty proxy.
    std::vector<MemberRecord const*> members() const;

    // Describes the first member of that name: type text (with its " []"),
    // or "[unknown]" when the text names neither a type proxy nor a registered
    // structure; size; offset; whether the type (without " []") is a
    // registered structure. Leaves every output unchanged when there is no
    // such member.
    void MemberInfo(char const* member, std::string& typeName, unsigned long& size,
                    unsigned long& offset, bool& isStructure) const;
    // The same for a member of members(), without a look-up by name.
    void MemberInfo(MemberRecord const& member, std::string& typeName, unsigned long& size,
                    unsigned long& offset, bool& isStructure) const;

    // The member's value as text through the proxy of its type, or every byte
    // as "0x" and two digits when the type has no proxy (structures included).
    // Empty text for an unknown member or one not wholly inside the buffer.
    std::string read(char const* member) const;
    // The same for a member of members(), without a look-up by name.
    std::string read(MemberRecord const& member) const;

    // Stores text into the member's bytes through the proxy of its type (raw
    // hexadecimal without one). Does nothing for an unknown member or one not
    // wholly inside the buffer.
    void Write(char const* member, std::string const& text);

private:
    MemberRecord const* findMember(char const* member) const;
    bool insideBuffer(MemberRecord const& member) const;

    bool m_bound = false;
    std::uint64_t m_structureIndex = 0;
    unsigned char* m_buffer = nullptr;
    unsigned long m_length = 0;
};
