#pragma once

// The drive maps and drive-indexed arrays of the controller structures. Each
// is built from the structure (a Common::copy_ptr of it, in host byte order)
// right after the command that read it and, where the layout follows the
// controller's unit count, from the controller's BMICDevice. The name says the
// shape: PhysicalDrive or LogicalDrive (the index), DriveMap (a bit set) or
// the element widths of its regions in order, and the number of places:
// Template1 (structure, E, Es), Template2 (structure, A, As, E, Es),
// Template3 (structure, L, Ls, B, Bs, E, Es), with A, B, L byte positions,
// As, Bs, Ls region sizes, E the position of the member holding the extended
// region's position and Es its width. A region that does not lie inside the
// structure's buffer gives empty contents (regionInBuffer() false).

#include "command/BMICDevice.h"
#include "command/DriveRegionTemplate.h"

namespace DriveRegion {

inline constexpr Shape kPhysicalDriveDriveMap1{
    Units::Physical, Layout::Device, 1, true, 1, 1, false, false, Clearing::None};
inline constexpr Shape kPhysicalDriveDriveMap2{
    Units::Physical, Layout::Device, 2, true, 1, 1, false, false, Clearing::PrimaryWhenExtended};
inline constexpr Shape kPhysicalDriveDriveMap3{
    Units::Physical, Layout::Device, 3, true, 1, 1, false, false, Clearing::LegacyThenBigElseOffsetRegion};
inline constexpr Shape kLogicalDriveDriveMap2{
    Units::Logical, Layout::Structure, 2, true, 1, 1, true, false, Clearing::PrimaryWhenExtended};
inline constexpr Shape kPhysicalDriveByteArray1{
    Units::Physical, Layout::Device, 1, false, 1, 1, false, false, Clearing::None};
inline constexpr Shape kPhysicalDriveByteArray2{
    Units::Physical, Layout::Device, 2, false, 1, 1, false, true, Clearing::PrimaryElseOffsetRegion};
inline constexpr Shape kPhysicalDriveByteByteWordArray3{
    Units::Physical, Layout::Device, 3, false, 1, 2, false, false, Clearing::LegacyThenBigWhenExtended};
inline constexpr Shape kPhysicalDriveWordArray1{
    Units::Physical, Layout::Structure, 1, false, 2, 2, false, false, Clearing::None};
inline constexpr Shape kPhysicalDriveWordArray2{
    Units::Physical, Layout::Device, 2, false, 2, 2, false, false, Clearing::PrimaryWhenExtended};
inline constexpr Shape kPhysicalDriveWordArray3{
    Units::Physical, Layout::Device, 3, false, 2, 2, false, false, Clearing::LegacyThenBigWhenExtended};
inline constexpr Shape kPhysicalDriveDWordArray1{
    Units::Physical, Layout::Structure, 1, false, 4, 4, false, false, Clearing::None};
inline constexpr Shape kPhysicalDriveDWordDWordQWordArray3{
    Units::Physical, Layout::Structure, 3, false, 4, 8, false, false, Clearing::LegacyThenBigWhenExtended};
inline constexpr Shape kLogicalDriveByteArray1{
    Units::Logical, Layout::AlwaysExtended, 1, false, 1, 1, false, false, Clearing::None};
inline constexpr Shape kLogicalDriveByteArray2{
    Units::Logical, Layout::Device, 2, false, 1, 1, false, false, Clearing::PrimaryWhenExtended};
inline constexpr Shape kLogicalDriveByteWordArray2{
    Units::Logical, Layout::Structure, 2, false, 1, 2, false, false, Clearing::PrimaryWhenExtended};
inline constexpr Shape kLogicalDriveWordArray1{
    Units::Logical, Layout::Structure, 1, false, 2, 2, false, false, Clearing::None};
inline constexpr Shape kLogicalDriveWordArray2{
    Units::Logical, Layout::Structure, 2, false, 2, 2, false, false, Clearing::PrimaryWhenExtended};
inline constexpr Shape kLogicalDriveDWordArray1{
    Units::Logical, Layout::Structure, 1, false, 4, 4, false, false, Clearing::None};
inline constexpr Shape kLogicalDriveDWordArray2{
    Units::Logical, Layout::Structure, 2, false, 4, 4, false, false, Clearing::PrimaryWhenExtended};
inline constexpr Shape kLogicalDriveDWordQWordArray2{
    Units::Logical, Layout::Structure, 2, false, 4, 8, false, false, Clearing::PrimaryWhenExtended};

}  // namespace DriveRegion

// A bit per physical drive, extended region only.
template <class P, unsigned long E, unsigned long Es>
class PhysicalDriveDriveMapTemplate1
    : public DriveRegionTemplate<P, DriveRegion::kPhysicalDriveDriveMap1, 0, 0, 0, 0, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kPhysicalDriveDriveMap1, 0, 0, 0, 0, E, Es>;

public:
    PhysicalDriveDriveMapTemplate1(P const& structure, BMICDevice const& device)
        : Base(structure, device.maxPhysicalUnits())
    {
    }
};

// A bit per physical drive: a 128-drive region and the extended region.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
class PhysicalDriveDriveMapTemplate2
    : public DriveRegionTemplate<P, DriveRegion::kPhysicalDriveDriveMap2, 0, 0, A, As, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kPhysicalDriveDriveMap2, 0, 0, A, As, E, Es>;

public:
    PhysicalDriveDriveMapTemplate2(P const& structure, BMICDevice const& device)
        : Base(structure, device.maxPhysicalUnits())
    {
    }
};

// A bit per physical drive: legacy 32-drive, big 128-drive and extended regions.
template <class P, unsigned long L, unsigned long Ls, unsigned long B, unsigned long Bs, unsigned long E,
          unsigned long Es>
class PhysicalDriveDriveMapTemplate3
    : public DriveRegionTemplate<P, DriveRegion::kPhysicalDriveDriveMap3, L, Ls, B, Bs, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kPhysicalDriveDriveMap3, L, Ls, B, Bs, E, Es>;

public:
    PhysicalDriveDriveMapTemplate3(P const& structure, BMICDevice const& device)
        : Base(structure, device.maxPhysicalUnits())
    {
    }
};

// A bit per logical drive: a 32-drive map read as one number, and the
// extended region.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
class LogicalDriveDriveMapTemplate2
    : public DriveRegionTemplate<P, DriveRegion::kLogicalDriveDriveMap2, 0, 0, A, As, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kLogicalDriveDriveMap2, 0, 0, A, As, E, Es>;

public:
    explicit LogicalDriveDriveMapTemplate2(P const& structure) : Base(structure, 0) {}
};

// A byte per physical drive, extended region only.
template <class P, unsigned long E, unsigned long Es>
class PhysicalDriveByteArrayTemplate1
    : public DriveRegionTemplate<P, DriveRegion::kPhysicalDriveByteArray1, 0, 0, 0, 0, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kPhysicalDriveByteArray1, 0, 0, 0, 0, E, Es>;

public:
    PhysicalDriveByteArrayTemplate1(P const& structure, BMICDevice const& device)
        : Base(structure, device.maxPhysicalUnits())
    {
    }
};

// A byte per physical drive: a primary array holding as many drives as the
// controller has (at most As), and the extended region.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
class PhysicalDriveByteArrayTemplate2
    : public DriveRegionTemplate<P, DriveRegion::kPhysicalDriveByteArray2, 0, 0, A, As, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kPhysicalDriveByteArray2, 0, 0, A, As, E, Es>;

public:
    PhysicalDriveByteArrayTemplate2(P const& structure, BMICDevice const& device)
        : Base(structure, device.maxPhysicalUnits())
    {
    }
};

// Bytes per physical drive in the legacy and big regions, words in the
// extended region.
template <class P, unsigned long L, unsigned long Ls, unsigned long B, unsigned long Bs, unsigned long E,
          unsigned long Es>
class PhysicalDriveByteByteWordArrayTemplate3
    : public DriveRegionTemplate<P, DriveRegion::kPhysicalDriveByteByteWordArray3, L, Ls, B, Bs, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kPhysicalDriveByteByteWordArray3, L, Ls, B, Bs, E, Es>;

public:
    PhysicalDriveByteByteWordArrayTemplate3(P const& structure, BMICDevice const& device)
        : Base(structure, device.maxPhysicalUnits())
    {
    }
};

// A word per physical drive, extended region only.
template <class P, unsigned long E, unsigned long Es>
class PhysicalDriveWordArrayTemplate1
    : public DriveRegionTemplate<P, DriveRegion::kPhysicalDriveWordArray1, 0, 0, 0, 0, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kPhysicalDriveWordArray1, 0, 0, 0, 0, E, Es>;

public:
    explicit PhysicalDriveWordArrayTemplate1(P const& structure) : Base(structure, 0) {}
};

// A word per physical drive: primary and extended regions.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
class PhysicalDriveWordArrayTemplate2
    : public DriveRegionTemplate<P, DriveRegion::kPhysicalDriveWordArray2, 0, 0, A, As, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kPhysicalDriveWordArray2, 0, 0, A, As, E, Es>;

public:
    PhysicalDriveWordArrayTemplate2(P const& structure, BMICDevice const& device)
        : Base(structure, device.maxPhysicalUnits())
    {
    }
};

// A word per physical drive: legacy, big and extended regions.
template <class P, unsigned long L, unsigned long Ls, unsigned long B, unsigned long Bs, unsigned long E,
          unsigned long Es>
class PhysicalDriveWordArrayTemplate3
    : public DriveRegionTemplate<P, DriveRegion::kPhysicalDriveWordArray3, L, Ls, B, Bs, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kPhysicalDriveWordArray3, L, Ls, B, Bs, E, Es>;

public:
    PhysicalDriveWordArrayTemplate3(P const& structure, BMICDevice const& device)
        : Base(structure, device.maxPhysicalUnits())
    {
    }
};

// A double word per physical drive, extended region only.
template <class P, unsigned long E, unsigned long Es>
class PhysicalDriveDWordArrayTemplate1
    : public DriveRegionTemplate<P, DriveRegion::kPhysicalDriveDWordArray1, 0, 0, 0, 0, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kPhysicalDriveDWordArray1, 0, 0, 0, 0, E, Es>;

public:
    explicit PhysicalDriveDWordArrayTemplate1(P const& structure) : Base(structure, 0) {}
};

// Double words per physical drive in the legacy and big regions, quad words
// in the extended region.
template <class P, unsigned long L, unsigned long Ls, unsigned long B, unsigned long Bs, unsigned long E,
          unsigned long Es>
class PhysicalDriveDWordDWordQWordArrayTemplate3
    : public DriveRegionTemplate<P, DriveRegion::kPhysicalDriveDWordDWordQWordArray3, L, Ls, B, Bs, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kPhysicalDriveDWordDWordQWordArray3, L, Ls, B, Bs, E, Es>;

public:
    explicit PhysicalDriveDWordDWordQWordArrayTemplate3(P const& structure) : Base(structure, 0) {}
};

// A byte per logical drive, always read from the extended region: built
// only for structures that have it.
template <class P, unsigned long E, unsigned long Es>
class LogicalDriveByteArrayTemplate1
    : public DriveRegionTemplate<P, DriveRegion::kLogicalDriveByteArray1, 0, 0, 0, 0, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kLogicalDriveByteArray1, 0, 0, 0, 0, E, Es>;

public:
    LogicalDriveByteArrayTemplate1(P const& structure, BMICDevice const& device)
        : Base(structure, device.maxLogicalUnits())
    {
    }
};

// A byte per logical drive: a 32-drive primary region and the extended region.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
class LogicalDriveByteArrayTemplate2
    : public DriveRegionTemplate<P, DriveRegion::kLogicalDriveByteArray2, 0, 0, A, As, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kLogicalDriveByteArray2, 0, 0, A, As, E, Es>;

public:
    LogicalDriveByteArrayTemplate2(P const& structure, BMICDevice const& device)
        : Base(structure, device.maxLogicalUnits())
    {
    }
};

// Bytes per logical drive in the primary region, words in the extended region.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
class LogicalDriveByteWordArrayTemplate2
    : public DriveRegionTemplate<P, DriveRegion::kLogicalDriveByteWordArray2, 0, 0, A, As, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kLogicalDriveByteWordArray2, 0, 0, A, As, E, Es>;

public:
    explicit LogicalDriveByteWordArrayTemplate2(P const& structure) : Base(structure, 0) {}
};

// A word per logical drive, extended region only.
template <class P, unsigned long E, unsigned long Es>
class LogicalDriveWordArrayTemplate1
    : public DriveRegionTemplate<P, DriveRegion::kLogicalDriveWordArray1, 0, 0, 0, 0, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kLogicalDriveWordArray1, 0, 0, 0, 0, E, Es>;

public:
    explicit LogicalDriveWordArrayTemplate1(P const& structure) : Base(structure, 0) {}
};

// A word per logical drive: primary and extended regions.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
class LogicalDriveWordArrayTemplate2
    : public DriveRegionTemplate<P, DriveRegion::kLogicalDriveWordArray2, 0, 0, A, As, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kLogicalDriveWordArray2, 0, 0, A, As, E, Es>;

public:
    explicit LogicalDriveWordArrayTemplate2(P const& structure) : Base(structure, 0) {}
};

// A double word per logical drive, extended region only.
template <class P, unsigned long E, unsigned long Es>
class LogicalDriveDWordArrayTemplate1
    : public DriveRegionTemplate<P, DriveRegion::kLogicalDriveDWordArray1, 0, 0, 0, 0, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kLogicalDriveDWordArray1, 0, 0, 0, 0, E, Es>;

public:
    explicit LogicalDriveDWordArrayTemplate1(P const& structure) : Base(structure, 0) {}
};

// A double word per logical drive: primary and extended regions.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
class LogicalDriveDWordArrayTemplate2
    : public DriveRegionTemplate<P, DriveRegion::kLogicalDriveDWordArray2, 0, 0, A, As, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kLogicalDriveDWordArray2, 0, 0, A, As, E, Es>;

public:
    explicit LogicalDriveDWordArrayTemplate2(P const& structure) : Base(structure, 0) {}
};

// Double words per logical drive in the primary region, quad words in the
// extended region.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
class LogicalDriveDWordQWordArrayTemplate2
    : public DriveRegionTemplate<P, DriveRegion::kLogicalDriveDWordQWordArray2, 0, 0, A, As, E, Es> {
    using Base = DriveRegionTemplate<P, DriveRegion::kLogicalDriveDWordQWordArray2, 0, 0, A, As, E, Es>;

public:
    explicit LogicalDriveDWordQWordArrayTemplate2(P const& structure) : Base(structure, 0) {}
};
