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
// structure's buffer gives empty contents (regionInBuffer() false). Each name
// is DriveRegionTemplate with its shape: those whose layout the controller
// chooses are built from (structure, device), the others from the structure.

#include "command/controller/BMICDevice.h"
#include "command/structures/DriveRegionTemplate.h"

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
using PhysicalDriveDriveMapTemplate1 = DriveRegionTemplate<P, DriveRegion::kPhysicalDriveDriveMap1, 0, 0, 0, 0, E, Es>;

// A bit per physical drive: a 128-drive region and the extended region.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
using PhysicalDriveDriveMapTemplate2 = DriveRegionTemplate<P, DriveRegion::kPhysicalDriveDriveMap2, 0, 0, A, As, E, Es>;

// A bit per physical drive: legacy 32-drive, big 128-drive and extended regions.
template <class P, unsigned long L, unsigned long Ls, unsigned long B, unsigned long Bs, unsigned long E,
          unsigned long Es>
using PhysicalDriveDriveMapTemplate3 =
    DriveRegionTemplate<P, DriveRegion::kPhysicalDriveDriveMap3, L, Ls, B, Bs, E, Es>;

// A bit per logical drive: a 32-drive map read as one number, and the
// extended region.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
using LogicalDriveDriveMapTemplate2 = DriveRegionTemplate<P, DriveRegion::kLogicalDriveDriveMap2, 0, 0, A, As, E, Es>;

// A byte per physical drive, extended region only.
template <class P, unsigned long E, unsigned long Es>
using PhysicalDriveByteArrayTemplate1 =
    DriveRegionTemplate<P, DriveRegion::kPhysicalDriveByteArray1, 0, 0, 0, 0, E, Es>;

// A byte per physical drive: a primary array holding as many drives as the
// controller has (at most As), and the extended region.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
using PhysicalDriveByteArrayTemplate2 =
    DriveRegionTemplate<P, DriveRegion::kPhysicalDriveByteArray2, 0, 0, A, As, E, Es>;

// Bytes per physical drive in the legacy and big regions, words in the
// extended region.
template <class P, unsigned long L, unsigned long Ls, unsigned long B, unsigned long Bs, unsigned long E,
          unsigned long Es>
using PhysicalDriveByteByteWordArrayTemplate3 =
    DriveRegionTemplate<P, DriveRegion::kPhysicalDriveByteByteWordArray3, L, Ls, B, Bs, E, Es>;

// A word per physical drive, extended region only.
template <class P, unsigned long E, unsigned long Es>
using PhysicalDriveWordArrayTemplate1 =
    DriveRegionTemplate<P, DriveRegion::kPhysicalDriveWordArray1, 0, 0, 0, 0, E, Es>;

// A word per physical drive: primary and extended regions.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
using PhysicalDriveWordArrayTemplate2 =
    DriveRegionTemplate<P, DriveRegion::kPhysicalDriveWordArray2, 0, 0, A, As, E, Es>;

// A word per physical drive: legacy, big and extended regions.
template <class P, unsigned long L, unsigned long Ls, unsigned long B, unsigned long Bs, unsigned long E,
          unsigned long Es>
using PhysicalDriveWordArrayTemplate3 =
    DriveRegionTemplate<P, DriveRegion::kPhysicalDriveWordArray3, L, Ls, B, Bs, E, Es>;

// A double word per physical drive, extended region only.
template <class P, unsigned long E, unsigned long Es>
using PhysicalDriveDWordArrayTemplate1 =
    DriveRegionTemplate<P, DriveRegion::kPhysicalDriveDWordArray1, 0, 0, 0, 0, E, Es>;

// Double words per physical drive in the legacy and big regions, quad words
// in the extended region.
template <class P, unsigned long L, unsigned long Ls, unsigned long B, unsigned long Bs, unsigned long E,
          unsigned long Es>
using PhysicalDriveDWordDWordQWordArrayTemplate3 =
    DriveRegionTemplate<P, DriveRegion::kPhysicalDriveDWordDWordQWordArray3, L, Ls, B, Bs, E, Es>;

// A byte per logical drive, always read from the extended region: built
// only for structures that have it.
template <class P, unsigned long E, unsigned long Es>
using LogicalDriveByteArrayTemplate1 = DriveRegionTemplate<P, DriveRegion::kLogicalDriveByteArray1, 0, 0, 0, 0, E, Es>;

// A byte per logical drive: a 32-drive primary region and the extended region.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
using LogicalDriveByteArrayTemplate2 = DriveRegionTemplate<P, DriveRegion::kLogicalDriveByteArray2, 0, 0, A, As, E, Es>;

// Bytes per logical drive in the primary region, words in the extended region.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
using LogicalDriveByteWordArrayTemplate2 =
    DriveRegionTemplate<P, DriveRegion::kLogicalDriveByteWordArray2, 0, 0, A, As, E, Es>;

// A word per logical drive, extended region only.
template <class P, unsigned long E, unsigned long Es>
using LogicalDriveWordArrayTemplate1 = DriveRegionTemplate<P, DriveRegion::kLogicalDriveWordArray1, 0, 0, 0, 0, E, Es>;

// A word per logical drive: primary and extended regions.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
using LogicalDriveWordArrayTemplate2 = DriveRegionTemplate<P, DriveRegion::kLogicalDriveWordArray2, 0, 0, A, As, E, Es>;

// A double word per logical drive, extended region only.
template <class P, unsigned long E, unsigned long Es>
using LogicalDriveDWordArrayTemplate1 =
    DriveRegionTemplate<P, DriveRegion::kLogicalDriveDWordArray1, 0, 0, 0, 0, E, Es>;

// A double word per logical drive: primary and extended regions.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
using LogicalDriveDWordArrayTemplate2 =
    DriveRegionTemplate<P, DriveRegion::kLogicalDriveDWordArray2, 0, 0, A, As, E, Es>;

// Double words per logical drive in the primary region, quad words in the
// extended region.
template <class P, unsigned long A, unsigned long As, unsigned long E, unsigned long Es>
using LogicalDriveDWordQWordArrayTemplate2 =
    DriveRegionTemplate<P, DriveRegion::kLogicalDriveDWordQWordArray2, 0, 0, A, As, E, Es>;
