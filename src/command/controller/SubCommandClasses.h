#pragma once

#include <cstdint>

#include "command/controller/SenseControllerCommand.h"

// Reads whose sub-command N travels in the CDB parameter: N is the key's
// parameter, so every send carries it and a user cannot change it. C is the
// SenseControllerCommand of T.
template <class C, class T, unsigned N>
class SubCommandClass : public C {
public:
    SubCommandClass() = default;
    ~SubCommandClass() override = default;

    Interface::SysMod::Command::BMICRequest KeyOfRequest() const override
    {
        Interface::SysMod::Command::BMICRequest key = C::KeyOfRequest();
        key.cdbParameter = N;
        return key;
    }
};

// Controller encryption, opcode 1Eh, sub-page N.
template <class C, class T, unsigned N>
using SenseEncryptionClass = SubCommandClass<C, T, N>;

// Managed self-encrypting drives, opcode E8h, sub-command N.
template <class C, class T, unsigned N>
using SenseManagedSEDClass = SubCommandClass<C, T, N>;

// Online firmware activation reads, opcode D4h: 1 validate, 3 initiate status.
template <class C, class T, unsigned N>
using SenseOFAClass = SubCommandClass<C, T, N>;

// Backplane discovery protocol, opcode 83h, selector N (0, 1 or 3).
template <class C, class T, unsigned N>
using SenseBPDiscoveryProtocolClass = SubCommandClass<C, T, N>;

// The foreign-key identifier read (E8h, sub-command 3) of one drive: the key
// index goes into the request's drive index (CDB byte 1 its low byte), whose
// high byte is then the command's drive index high byte (CDB byte 9).
class SenseManagedSEDForeignKeyIdentifier
    : public SenseManagedSEDClass<SenseControllerCommand<SenseManagedSEDForeignKeyIdentifierTrait>,
                                  SenseManagedSEDForeignKeyIdentifierTrait, 3> {
public:
    explicit SenseManagedSEDForeignKeyIdentifier(std::uint16_t keyIndex = 0) : m_keyIndex(keyIndex) {}
    ~SenseManagedSEDForeignKeyIdentifier() override = default;

    std::uint16_t KeyIndex() const { return m_keyIndex; }
    void SetKeyIndex(std::uint16_t value) { m_keyIndex = value; }

    Interface::SysMod::Command::BMICRequest KeyOfRequest() const override
    {
        Interface::SysMod::Command::BMICRequest key = SubCommandClass::KeyOfRequest();
        key.driveIndex = static_cast<std::uint16_t>((m_keyIndex & 0x00FF) | (DriveIndexHighByte() << 8));
        return key;
    }

private:
    std::uint16_t m_keyIndex;
};
