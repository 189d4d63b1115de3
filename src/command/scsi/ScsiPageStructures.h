#pragma once

// The SCSI pages that the standard commands read into their callers'
// records, byte for byte as the device sends them (SPC, SBC). Multi-byte
// fields are big-endian unless the reading command names them as converted
// to host order after a good read.

#include <cstdint>

#pragma pack(push, 1)

// Standard INQUIRY data, the 95 bytes that ReportStandardInquiry asks for.
struct _StandardInquiry {
    std::uint8_t bPeripheral;          // qualifier (bits 7-5), device type (4-0)
    std::uint8_t bRemovable;           // RMB in bit 7
    std::uint8_t bVersion;             // 6: SPC-4
    std::uint8_t bResponseDataFormat;  // NORMACA, HISUP, format (3-0)
    std::uint8_t bAdditionalLength;
    std::uint8_t bFlags5;
    std::uint8_t bFlags6;
    std::uint8_t bFlags7;
    char sVendorID[8];
    char sProductID[16];
    char sProductRevisionLevel[4];
    std::uint8_t bVendorSpecific[20];
    std::uint8_t bFlags56;
    std::uint8_t bReserved57;
    std::uint8_t bVersionDescriptors[16];  // eight big-endian 16-bit descriptors
    std::uint8_t bReserved74[21];
};
static_assert(sizeof(_StandardInquiry) == 95);

// Unit Serial Number VPD page (80h).
struct _VPD_PAGE_80 {
    std::uint8_t bPeripheral;
    std::uint8_t bPageCode;
    std::uint8_t bReserved;
    std::uint8_t bPageLength;
    char sSerialNumber[251];
};
static_assert(sizeof(_VPD_PAGE_80) == 255);

// Extended INQUIRY Data VPD page (86h).
struct _VPD_PAGE_86 {
    std::uint8_t bPeripheral;
    std::uint8_t bPageCode;
    std::uint8_t bPageLength[2];
    std::uint8_t bProtectionFlags;   // ACTIVATE MICROCODE (7-6), SPT, GRD_CHK, APP_CHK, REF_CHK
    std::uint8_t bTaskFlags;         // UASK_SUP, GROUP_SUP, PRIOR_SUP, HEADSUP, ORDSUP, SIMPSUP
    std::uint8_t bCacheFlags;        // WU_SUP, CRD_SUP, NV_SUP, V_SUP
    std::uint8_t bFlags7;
    std::uint8_t bRemaining[56];
};
static_assert(sizeof(_VPD_PAGE_86) == 64);

// A vendor VPD page (D0h); its users read the bytes after the header.
struct _VPD_PAGE_D0 {
    std::uint8_t bPeripheral;
    std::uint8_t bPageCode;
    std::uint8_t bReserved;
    std::uint8_t bPageLength;
    std::uint8_t bData[56];
};
static_assert(sizeof(_VPD_PAGE_D0) == 60);

// Solid State Media log page (11h): its first parameter.
struct _SSMLOG_PAGE_11 {
    std::uint8_t bPageCode;
    std::uint8_t bSubpageCode;
    std::uint8_t bPageLength[2];
    std::uint8_t bParameterCode[2];
    std::uint8_t bParameterControl;
    std::uint8_t bParameterLength;
    std::uint8_t bReserved[3];
    std::uint8_t bPercentageUsedEnduranceIndicator;
};
static_assert(sizeof(_SSMLOG_PAGE_11) == 12);

// Background Scan Results log page (15h): the status parameter. The four
// counters are in host order after a good read.
struct _PDLOG_PAGE_15 {
    std::uint8_t bPageCode;
    std::uint8_t bSubpageCode;
    std::uint8_t bPageLength[2];
    std::uint8_t bParameterCode[2];
    std::uint8_t bParameterControl;
    std::uint8_t bParameterLength;
    std::uint32_t dwAccumulatedPowerOnMinutes;
    std::uint8_t bReserved;
    std::uint8_t bBackgroundScanStatus;
    std::uint16_t wNumberOfBackgroundScansPerformed;
    std::uint16_t wBackgroundScanProgress;
    std::uint16_t wNumberOfBackgroundMediumScansPerformed;
};
static_assert(sizeof(_PDLOG_PAGE_15) == 20);

// A vendor workload log page (36h), 260 bytes. The fields at bytes 21, 36
// and 44 are in host order after a good read; the others stay as sent.
struct _WLL_PAGE_36 {
    std::uint8_t bHeader[21];
    std::uint16_t wField21;
    std::uint8_t bBytes23[13];
    std::uint64_t qwField36;
    std::uint64_t qwField44;
    std::uint8_t bBytes52[208];
};
static_assert(sizeof(_WLL_PAGE_36) == 260);

// Informational Exceptions log page (2Fh) from parameter 0000h.
struct _WLL_PAGE_2F_PARAM_0 {
    std::uint8_t bPageCode;
    std::uint8_t bSubpageCode;
    std::uint8_t bPageLength[2];
    std::uint8_t bParameterCode[2];
    std::uint8_t bParameterControl;
    std::uint8_t bParameterLength;
    std::uint8_t bInformationalExceptionASC;
    std::uint8_t bInformationalExceptionASCQ;
    std::uint8_t bMostRecentTemperature;  // degrees Celsius
    std::uint8_t bVendorSpecific[5];
};
static_assert(sizeof(_WLL_PAGE_2F_PARAM_0) == 16);

// Informational Exceptions log page (2Fh) from parameter 0004h.
struct _WLL_PAGE_2F_PARAM_4 {
    std::uint8_t bPageCode;
    std::uint8_t bSubpageCode;
    std::uint8_t bPageLength[2];
    std::uint8_t bParameterCode[2];
    std::uint8_t bParameterControl;
    std::uint8_t bParameterLength;
    std::uint8_t bValue[4];  // big-endian
};
static_assert(sizeof(_WLL_PAGE_2F_PARAM_4) == 12);

// READ CAPACITY (10) data, both fields in host order after a good read.
struct READ_CAPACITY_10 {
    std::uint32_t dwReturnedLogicalBlockAddress;
    std::uint32_t dwBlockLength;
};
static_assert(sizeof(READ_CAPACITY_10) == 8);

// READ CAPACITY (16) data; the address and the block length are in host
// order after a good read.
struct READ_CAPACITY_16 {
    std::uint64_t qwReturnedLogicalBlockAddress;
    std::uint32_t dwBlockLength;
    std::uint8_t bProtection;                 // P_TYPE, PROT_EN
    std::uint8_t bLogicalBlocksPerPhysical;   // P_I_EXPONENT, exponent
    std::uint8_t bLowestAlignedBlock[2];      // LBPME, LBPRZ, lowest aligned LBA
    std::uint8_t bReserved[16];
};
static_assert(sizeof(READ_CAPACITY_16) == 32);

#pragma pack(pop)
