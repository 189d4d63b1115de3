#pragma once

// The byte-order hooks of the controller structures: for each structure with
// numbers to convert, the list of its multi-byte members that travel as
// numbers. Bytes, texts, byte arrays, bit maps held in bytes and reserved
// areas are never converted.

#include <span>

#include "command/structures/StructureByteOrder.h"

std::span<ConvertedMember const> IdentifyControllerMembers();
std::span<ConvertedMember const> PhysicalDriveStatusMembers();
std::span<ConvertedMember const> IdentifyLogicalDriveMembers();
std::span<ConvertedMember const> LogicalDriveConfigMembers();
std::span<ConvertedMember const> LogicalDriveStatusMembers();
std::span<ConvertedMember const> ControllerParametersMembers();
std::span<ConvertedMember const> CacheConfigStatusMembers();
std::span<ConvertedMember const> SenseBusParametersMembers();
std::span<ConvertedMember const> SenseExpansionAbilityMembers();
std::span<ConvertedMember const> MaintenanceOperationMembers();
std::span<ConvertedMember const> SurfaceStatusMembers();
std::span<ConvertedMember const> MNPStatusMembers();
std::span<ConvertedMember const> PassThroughSpecialInquiryMembers();
std::span<ConvertedMember const> SerialSCSIPhysicalDriveErrorLogMembers();
std::span<ConvertedMember const> SenseMNPStatisticsMembers();
std::span<ConvertedMember const> SenseMNPThresholdsMembers();
std::span<ConvertedMember const> MNPParameterControlMembers();
std::span<ConvertedMember const> RedundantControllerParametersMembers();
std::span<ConvertedMember const> FailPhysicalDriveOperationMembers();
std::span<ConvertedMember const> FlushDisableCacheMembers();
std::span<ConvertedMember const> DriveParametersMembers();
std::span<ConvertedMember const> SurfaceDelayMembers();
std::span<ConvertedMember const> MNPDelayMembers();

using IdentifyControllerOrder = MemberListOrder<&IdentifyControllerMembers>;
using PhysicalDriveStatusOrder = MemberListOrder<&PhysicalDriveStatusMembers>;
using IdentifyLogicalDriveOrder = MemberListOrder<&IdentifyLogicalDriveMembers>;
using LogicalDriveConfigOrder = MemberListOrder<&LogicalDriveConfigMembers>;
using LogicalDriveStatusOrder = MemberListOrder<&LogicalDriveStatusMembers>;
using ControllerParametersOrder = MemberListOrder<&ControllerParametersMembers>;
using CacheConfigStatusOrder = MemberListOrder<&CacheConfigStatusMembers>;
using SenseBusParametersOrder = MemberListOrder<&SenseBusParametersMembers>;
using SenseExpansionAbilityOrder = MemberListOrder<&SenseExpansionAbilityMembers>;
using MaintenanceOperationOrder = MemberListOrder<&MaintenanceOperationMembers>;
using SurfaceStatusOrder = MemberListOrder<&SurfaceStatusMembers>;
using MNPStatusOrder = MemberListOrder<&MNPStatusMembers>;
using PassThroughSpecialInquiryOrder = MemberListOrder<&PassThroughSpecialInquiryMembers>;
using SerialSCSIPhysicalDriveErrorLogOrder = MemberListOrder<&SerialSCSIPhysicalDriveErrorLogMembers>;
using SenseMNPStatisticsOrder = MemberListOrder<&SenseMNPStatisticsMembers>;
using SenseMNPThresholdsOrder = MemberListOrder<&SenseMNPThresholdsMembers>;
using MNPParameterControlOrder = MemberListOrder<&MNPParameterControlMembers>;
using RedundantControllerParametersOrder = MemberListOrder<&RedundantControllerParametersMembers>;
using FailPhysicalDriveOperationOrder = MemberListOrder<&FailPhysicalDriveOperationMembers>;
using FlushDisableCacheOrder = MemberListOrder<&FlushDisableCacheMembers>;
using DriveParametersOrder = MemberListOrder<&DriveParametersMembers>;
using SurfaceDelayOrder = MemberListOrder<&SurfaceDelayMembers>;
using MNPDelayOrder = MemberListOrder<&MNPDelayMembers>;
