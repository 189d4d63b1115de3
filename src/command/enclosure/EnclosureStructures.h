#pragma once

// Pages and vendor buffers of storage enclosures and enclosure processors,
// byte for byte as the device sends them. Multi-byte fields are big-endian
// unless the reading command names them as converted to host order after a
// good read.

#include <cstdint>

#pragma pack(push, 1)

// SES Configuration diagnostic page (01h). The page length and the
// generation code are in host order after a good read.
struct ENCLOSURE_CONFIGURATION_DIAGNOSTIC_PAGE_DATA {
    std::uint8_t bPageCode;
    std::uint8_t bNumberOfSecondaryEnclosures;
    std::uint16_t wPageLength;
    std::uint32_t dwGenerationCode;
    // From byte 8: the enclosure descriptors, the type descriptor headers
    // and their texts. 1036 bytes in all: the allocation length the read
    // asks for.
    std::uint8_t bData[1028];
};
static_assert(sizeof(ENCLOSURE_CONFIGURATION_DIAGNOSTIC_PAGE_DATA) == 1036);

// SES Element Descriptor diagnostic page (07h). The page length and the
// generation code are in host order after a good read.
struct ELEMENT_DESCRIPTOR_DIAGNOSTIC_PAGE {
    std::uint8_t bPageCode;
    std::uint8_t bReserved;
    std::uint16_t wPageLength;
    std::uint32_t dwGenerationCode;
    // From byte 8: one overall descriptor and the element descriptors per
    // type descriptor header of the configuration page.
    std::uint8_t bDescriptors[1024];
};
static_assert(sizeof(ELEMENT_DESCRIPTOR_DIAGNOSTIC_PAGE) == 1032);

// The manufacturing inquiry of an enclosure processor's expander chip; the
// revision is in host order after a good read.
struct MANUFACTURING_DIAGNOSTIC_INQUIRY_ID {
    std::uint8_t bHeader[12];
    std::uint8_t bDescriptorId;  // 11h for the chip revision
    std::uint8_t bReserved[7];
    std::uint32_t dwRevision;
};
static_assert(sizeof(MANUFACTURING_DIAGNOSTIC_INQUIRY_ID) == 24);

// One subcomponent record of the manufacturing inquiry.
struct MANUFACTURING_DIAGNOSTIC_SUBCOMPONENT {
    std::uint8_t bDescriptorId;  // 10h for a subcomponent
    std::uint8_t bReserved1;
    std::uint8_t bType;          // 0 to 6
    std::uint8_t bReserved3;
    std::uint8_t bVersion[4];    // characters
};
static_assert(sizeof(MANUFACTURING_DIAGNOSTIC_SUBCOMPONENT) == 8);

// The manufacturing inquiry of an enclosure processor's subcomponents; the
// length is in host order after a good read.
struct MANUFACTURING_DIAGNOSTIC_INQUIRY_ID_PARAMETER_DATA {
    std::uint8_t bHeader[2];
    std::uint16_t wLength;
    MANUFACTURING_DIAGNOSTIC_SUBCOMPONENT subcomponents[20];
};
static_assert(sizeof(MANUFACTURING_DIAGNOSTIC_INQUIRY_ID_PARAMETER_DATA) == 164);

// A switch's configuration page; the fields at bytes 2 and 16 are in host
// order after a good read.
struct SWITCH_CONFIGURATION_PAGE {
    std::uint8_t bHeader[2];
    std::uint16_t wField2;
    std::uint8_t bBytes4[12];
    std::uint16_t wField16;
    std::uint8_t bBytes18[334];
};
static_assert(sizeof(SWITCH_CONFIGURATION_PAGE) == 352);

struct _SEP_ZONING_BUFFER {
    std::uint8_t bData[2];
};

struct _SEP_CONFIGURATION_MODE_BUFFER {
    std::uint8_t bData[4];
};

#pragma pack(pop)
