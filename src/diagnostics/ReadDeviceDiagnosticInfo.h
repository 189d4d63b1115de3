#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "command/controller/BMICDevice.h"
#include "command/scsi/SCSIDevice.h"
#include "command/scsi/SCSIStatus.h"
#include "command/structures/ControllerStructures.h"
#include "common/containers/CompoundList.h"
#include "common/containers/CopyPtr.h"
#include "common/containers/SharedPtr.h"
#include "core/attributes/AttributeComposite.h"
#include "core/operations/DeviceOperation.h"
#include "diagnostics/frame/DumpTree.h"
#include "diagnostics/frame/IdentifyAfterComingUp.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/ExternalArrayController.h"
#include "storage/devices/FailureRecords.h"
#include "storage/devices/FindingFailures.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/drives/TapeDrive.h"
#include "storage/devices/enclosures/DriveCage.h"
#include "storage/devices/enclosures/Expander.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/devices/logical/Array.h"
#include "storage/devices/logical/LogicalDrive.h"

namespace Operations {

// The diagnostic read, OPERATION_READ_DEVICE_DIAGNOSTIC_INFO: for every
// device it visits it answers success with one dump tree under the result
// attribute "ATTR_NAME_DIAGNOSTIC_DATA" (a handle to the root node). The root
// "ATTR_NAME_DIAGNOSTIC_DATA" holds the device's ATTR_NAME_TYPE and its
// association by unique id; below it come the device's structures, each a
// section "ATTR_NAME_STRUCTURE" filled by ProcessStructure and annotated
// through findComposite, or, for a structure whose command failed, a section
// of error nodes written by CommandError. A dump never fails as a whole.
//
// A read (type 0) with type modifier 0: re-enumeration lists it but never
// performs it; callers perform it by name. One object serves every device of
// its class; the only state it keeps between performs is the dump blacklist.
class ReadDeviceDiagnosticInfo : public Schema::VisitorArray,
                                 public Schema::VisitorArrayController,
                                 public Schema::VisitorExternalArrayController,
                                 public Schema::VisitorDriveCage,
                                 public Schema::VisitorExpander,
                                 public Schema::VisitorHostBusAdapter,
                                 public Schema::VisitorLogicalDrive,
                                 public Schema::VisitorPhysicalDrive,
                                 public Schema::VisitorNonVelaArrayPhysicalDrive,
                                 public Schema::VisitorSEP,
                                 public Schema::VisitorStorageEnclosure,
                                 public Schema::VisitorTapeDrive,
                                 public Core::DeviceOperation,
                                 public Core::AttributeCompositePublisher {
public:
    using NodePtr = DumpTree::NodePtr;
    using DevicePtr = Common::shared_ptr<Core::Device>;

    // One withheld member: structure and member name as the structure
    // registry records them.
    struct tBlackListType {
        std::string structureName{};
        std::string memberName{};
    };

    // Registers the standard type proxies once per process, so that members
    // render as typed values rather than raw bytes.
    ReadDeviceDiagnosticInfo();
    ~ReadDeviceDiagnosticInfo() override = default;

    // The twelve dumps. Each answers success with its tree; a device whose
    // structures are not dumped yet gets the root alone.
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::Array& device) override;
    Core::OperationReturn visit(Schema::ArrayController& device) override;
    Core::OperationReturn visit(Schema::ExternalArrayController& device) override;
    Core::OperationReturn visit(Schema::DriveCage& device) override;
    Core::OperationReturn visit(Schema::Expander& device) override;
    Core::OperationReturn visit(Schema::HostBusAdapter& device) override;
    Core::OperationReturn visit(Schema::LogicalDrive& device) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& device) override;
    Core::OperationReturn visit(Schema::NonVelaArrayPhysicalDrive& device) override;
    Core::OperationReturn visit(Schema::SEP& device) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& device) override;
    Core::OperationReturn visit(Schema::TapeDrive& device) override;

    // "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO"; 0 (read).
    std::string nameImpl() const override;
    int eTypeImpl() const override;

    // A new filter on every call: refused, with the answer of FilterOFAStatus
    // (reason ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE and its comment), while
    // the array controller at or above the device runs an online firmware
    // activation that is not merely pending; allowed when no array controller
    // (a failed one does not count) is at or above the device.
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Starts a dump: a new root "ATTR_NAME_DIAGNOSTIC_DATA" holding
    // ATTR_NAME_TYPE (the device's type value) and ATTR_NAME_ASSOCIATION (the
    // device's uniqueIDAssociation), published into `result` under
    // "ATTR_NAME_DIAGNOSTIC_DATA" at once, so that everything appended to the
    // root later is part of the result. Answers the root.
    static NodePtr StartDump(Core::Device& device, Core::OperationReturn& result);

    // Dumps the registered structure `structureName` from the `length` bytes
    // at `buffer` into `node`: sets the node's "ATTR_NAME_SIZE" to the
    // structure's registered size (every other entry of its map stays), then
    // appends, in registry order, one "ATTR_NAME_MEMBER" per plain member
    // (type, size, offset, name, value text; type "[unknown]" and a hex dump
    // for a type without a proxy) and one "ATTR_NAME_MEMBER_STRUCTURE" per
    // structure-typed member (type, size, offset, name), with one
    // "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE" per whole element (offset = index
    // x element size, from the member's start) dumped the same way. Members
    // that do not lie wholly inside the buffer, "RESERVED" and "RESERVED []"
    // members and blacklisted members (asked about `device`, see
    // IsInBlacklist) produce nothing; an element type of size 0 gives the
    // member-structure node without instances. The drive error logs' entry
    // arrays keep their elements raw (DumpTree::appendRawArray): the report
    // decodes only the slots it shows. An unregistered name gives the
    // size 0 and no children. Nothing fails; an empty node is ignored.
    void ProcessStructure(char const* structureName, unsigned char const* buffer, unsigned long length,
                          NodePtr node, DevicePtr device);

    // Whether every dump leaves the member out, whatever the device (the
    // option-ROM utility's password).
    static bool isAlwaysWithheld(char const* structureName, char const* memberName);
    // Whether any member of the structure may be withheld (the password's
    // structure, the drive status): every member of any other is dumped.
    static bool mayWithhold(char const* structureName);

    // The first direct child of `node` whose "ATTR_NAME_NAME" text equals
    // `memberName`, shared; otherwise a new empty node that belongs to no tree
    // (annotations written into it go nowhere). Never empty; changes nothing.
    static NodePtr findComposite(NodePtr node, char const* memberName);

    // True when the member must be left out of dumps. CONTROLLER_PARAMETERS'
    // sWIMBOPassword always is. The encryption members of PHYSICAL_DRIVE_STATUS
    // (sEncryptionKeyName, bEncryptionFlags, wDriveEncryptionFlags) are when
    // the array controller owning `device` (else the failed controller) does
    // not have ATTR_NAME_ENCRYPTION_SUPPORTED true, its authentication members
    // (bDriveAuthentication, bVelaCarrierAuthentication,
    // bVelaCarrierApplicationVersion, bVelaCarrierBootloaderVersion) when it
    // does not have ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT true.
    // Each controller's list is decided at the first call below it and kept
    // until the next physical drive status dump (GetIdentifyPhysicalDrive)
    // forgets every list. Without a device, or without a controller above it,
    // only the password is withheld. Names compare exactly.
    bool IsInBlacklist(char const* structureName, char const* memberName, DevicePtr device);

    // Records a command whose send reported failure, in place of the section
    // it should have filled: appends to `parent` a section
    // "ATTR_NAME_STRUCTURE" with "ATTR_NAME_NAME" = structureName and, only
    // when `variation` is not null, "ATTR_NAME_VARIATION" = variation; below
    // it one "ATTR_NAME_ERROR" {"INT32", "i32LowLevelStatus", value} when the
    // command's low-level status is not 0 (followed by {"char []", "sNotRead",
    // the reason} when that status says the system layer did not send the
    // command, sysmod/transport/NotSentReasons.h), else five, in this order:
    // "WORD" wCommandStatus, then "BYTE" bScsiStatus, bSenseKey, bASC, bASCQ,
    // and after a short answer two more, "DWORD" dwBytesReceived (the bytes
    // that came) and dwBytesNeeded (the bytes a whole answer holds); a record
    // of an answer that cannot be what was asked (a finding failure's,
    // RecordFindingFailures) ends with "char []" sImplausibleAnswer, the
    // text of what is wrong with it.
    // Values are "0x" and the hexadecimal digits of the field's width. Reads
    // only the command's status; cannot fail. Any command whose status record
    // is SCSIStatus (controller and SCSI commands).
    template <class Command>
    static void CommandError(Command& command, char const* structureName, NodePtr parent,
                             char const* variation = nullptr)
    {
        SCSIStatus const& status = command;
        RecordCommandFailure(CommandFailure{status.i32LowLevelStatus(), status.wCommandStatus(), status.bScsiStatus(),
                                            status.bSenseKey(), status.bASC(), status.bASCQ(),
                                            status.dwBytesReceived(), status.dwBytesNeeded()},
                             structureName, parent, variation);
    }

    // One failure record per entry, in order: its structure name, its unit
    // as the variation (none for an entry of the device itself); none for an
    // entry of a command the dump sends itself (its record is there).
    static void RecordFindingFailures(::Storage::FindingFailures const& failures, NodePtr const& parent);

    // ---- The controller dump (visit of an ArrayController) ----------------
    // Sends Identify Controller and dumps it as "IDENTIFY_CONTROLLER" with
    // its annotations (or its failure record), then calls, in this order and
    // each on its condition, the dumps below, the vital product data pages
    // and the local NVRAM dump. Every called dump appends its own sections or
    // failure records to `root`; none reports to the visit.

    // Board ids (compared after swapping their 16-bit halves) of controllers
    // whose local NVRAM has the HALVIK layout, whatever their family.
    static std::uint32_t const s_HalvikNvramBoardIds[10];

    // Replaces the board ids this object compares with (tests).
    void setHalvikNvramBoardIds(std::vector<std::uint32_t> boardIds);

    // One call the controller dump makes: the member called, the controller
    // interface it is given ("Device", "BMICDevice", "SCSIDevice" or
    // "Device+BMICDevice") and, for the expansion ability, the logical drive
    // list.
    struct CalledDump {
        char const* member = nullptr;
        char const* interfaceName = nullptr;
        Common::CompoundList const* list = nullptr;
    };
    // Told of every called dump just before it runs, with the dump's root
    // (tests record the chain with it). None by default.
    using CalledDumpRecorder = std::function<void(CalledDump const&, NodePtr const& root)>;
    void setCalledDumpRecorder(CalledDumpRecorder recorder);

    // The called dumps. A dump that is not filled yet writes nothing; its
    // owner fills the body in the file named beside it and the visit stays.
    // Feature pages (FeaturePageDumps.cpp): sends Sense Feature Pages (61h)
    // once through `controller` (`device` is not used) and hands the reply
    // to every page decoder below, in their declaration order, so page
    // sections follow one another in that order whatever their order in the
    // reply. A failed send leaves only its failure record "SENSE_FEATURE".
    void GetFeaturePagesData(Core::Device& device, BMICDevice& controller, NodePtr const& root);

    // The page decoders. Each finds its page (the first entry with its page
    // and subpage codes) inside the reply's first 512 bytes and, when
    // present, appends one section named by the page, dumped member by
    // member as far as the 512 bytes reach, with its flag members annotated
    // bit by bit (FeaturePageFrame.h); otherwise it adds nothing. Pages 1 to
    // 7 (FeaturePages1To7.cpp):
    using FeaturePages = Common::copy_ptr<_SENSE_FEATURE>;
    void GetFeaturePage1Subpage1Cache(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePage1Subpage2LUCache(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePage1Subpage3Cache(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePage2Subpage1RAID(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePage3Subpage1Backup(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePage4Subpage1Background(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePage4Subpage2BackgroundErase(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePage5Subpage1Connectivity(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePage6Subpage1Drive(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePage7Subpage1Encryption(FeaturePages const& pages, NodePtr const& root);
    // Pages 8 and above (FeaturePages8AndAbove.cpp; not filled yet: each
    // adds nothing). The page 8 decoder handles subpages 1 and 2.
    void GetFeaturePage8SubpagesIO(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePage9Subpage1PowerManagement(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePageASubpage1SoftwareRAID(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePageBSubpage1Klombar(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePageCSubpage1Misc(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePageDSubpage1NVMe(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePageESubpage2PerformDeviceMgmt(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePageESubpage3OutOfBandMessaging(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePageESubpage4IDController(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePageESubpage5SenseControllerParameters(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePageESubpage6OFA(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePageESubpage7BackplaneDiscoveryProtocol(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePageESubpage8ManufacturingData(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePageESubpageDSPDMData(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePage10Subpage1PLDM(FeaturePages const& pages, NodePtr const& root);
    void GetFeaturePage11Subpage1ManagedSEDData(FeaturePages const& pages, NodePtr const& root);
    // Controller configuration (ControllerConfigurationDumps.cpp):
    void GetSenseControllerCacheConfigStatus(BMICDevice& controller, NodePtr const& root);
    void GetSenseControllerParameters(Core::Device& device, BMICDevice& controller, NodePtr const& root);
    // Power mode, subsystem information, manufacturing data
    // (ControllerPowerAndSubsystemDumps.cpp):
    void GetSenseSubsystemInformation(BMICDevice& controller, NodePtr const& root);
    void GetPowerModeData(BMICDevice& controller, NodePtr const& root);
    // Performs the controller's manufacturing-data read (when offered) and,
    // when it succeeds on a controller whose format is OEM1, appends the
    // section "CONTROLLER_MANUFACTURING_DATA" with one text member per OEM
    // field the read published, cut at its first NUL; nothing otherwise.
    void GetManufacturingDataOEM(Core::Device& device, NodePtr const& root);
    // Appends the section "TOTAL_BOARD_POWER" with the member
    // "PowerConsumption" when the controller has ATTR_NAME_POWER_CONSUMPTION.
    // Not called by the controller dump.
    void GetTotalBoardPowerData(Core::Device& device, NodePtr const& root);
    // Controller state (ControllerStateDumps.cpp): the drive-indexed ones...
    void GetSenseMaintenance(BMICDevice& controller, NodePtr const& root);
    void GetSenseSurfaceStatus(BMICDevice& controller, NodePtr const& root);
    void GetSenseExpansionAbility(BMICDevice& controller, NodePtr const& root,
                                  Common::CompoundList const& logicalDrives);
    void GetSenseEraseProgress(BMICDevice& controller, NodePtr const& root);
    // ... and the interface and firmware state ones
    // (ControllerInterfaceStateDumps.cpp). Each sends its command(s) only to
    // a controller that is both a device and a BMIC sender, and appends its
    // section or its failure record.
    void GetSenseMNPStatus(BMICDevice& controller, NodePtr const& root);
    void GetSensorInfo(BMICDevice& controller, NodePtr const& root);
    void GetOFAData(Core::Device& device, NodePtr const& root);
    void GetOFAValidateInfo(Core::Device& device, NodePtr const& root);
    void GetOOBMessagingInterface(Core::Device& device, NodePtr const& root);
    // The three backplane discovery protocol sets, in the order current,
    // next reboot, default, on one result: once a set fails the later ones
    // are not sent, and each set gets its section or a failure record
    // "BACKPLANE_DISCOVERY_PROTOCOL_DATA".
    void GetBackplaceDiscoveryProtocol(Core::Device& device, NodePtr const& root);
    // The protocol data types of the three sets.
    enum eProtoTypes { BP_PROTOCOL_CURRENT = 0, BP_PROTOCOL_NEXT_REBOOT = 1, BP_PROTOCOL_DEFAULT = 2 };
    // Appends one set's section, named after the set, dumped as
    // "BP_DISCOVERY_PROTOCOL_DATA", then its per-port list "Connector
    // Structure decoded per Port": one instance per connector the reply
    // counts (at most the 16 it holds, 6 bytes apart), each with "Port" and
    // the discovery protocol text, the current set also with the found
    // protocol text, link width and clock routing. Reads `data` only.
    void DecodeBackplaneDiscoveryProtocolStruct(NodePtr parent,
                                                Common::copy_ptr<_BP_DISCOVERY_PROTOCOL_DATA> const& data,
                                                Core::Device& device, eProtoTypes type);

    // ---- The drive and SCSI readers ----------------------------------------
    // Each appends its section to the node it is given (or that section's
    // failure record, named alike, without variation) and reports nothing.

    // The controller's identify data for device `index` of its physical
    // device index space (15h through `device`, which is also the tree's
    // device): the section "PHYSICAL_DRIVE_STATUS", dumped and annotated
    // (stamped flag, last failure reason, the flag members bit by bit, the
    // rotational speed rounded to hundreds, the interface, one index node per
    // PHY entry of the five per-PHY arrays up to min(wPHYCount, 256), the
    // external-array code, the redundant-path failure, unknown feature bits
    // 20-31), or its failure record. Starts by forgetting every controller's
    // blacklist, so the dump withholds members by the controller's current
    // feature attributes.
    void GetIdentifyPhysicalDrive(BMICDevice& device, NodePtr diagnosticData, unsigned short const& index);

    // The pseudo-structure "VELA_SSD_WEAR_GAUGE" of `device`'s wear
    // attributes as "char []" members without offsets: "Status" and
    // "Supported" ("FALSE" when absent); only when Supported is TRUE the
    // others present, members 8-10 not after a SMART wear-out trip. Value
    // constants show without their prefix; a value shorter than its prefix
    // shows whole. Sends nothing.
    void GetVelaSSDWearGauge(Core::Device& device, NodePtr diagnosticData);

    // "EXTENDED_DRIVE_DATA" (84h, selector 1) or its failure record, only
    // when the array controller above the drive has
    // ATTR_NAME_EXTENDED_DRIVE_DATA_SUPPORTED true and the drive's identify
    // data (its own 15h, sent here) holds 1 at bExtendedDriveDataOEMID;
    // nothing otherwise, a failing identify included.
    void GetExtendedData(Schema::PhysicalDrive& drive, NodePtr diagnosticData, unsigned short driveNumber);

    // "MODE_SENSE_10": "bHeader" (the mode parameter header and block
    // descriptors) and "ModePage", one instance per current page in page
    // number order, or the failure record. Mode data that hold no page give
    // the header and no instance.
    void GetModeSense(SCSIDevice& device, NodePtr const& parent);

    // "VPD_PAGE_80" (the unit serial number, its page length's bytes as
    // they stand) and "VPD_PAGE_83" (one instance of eight decoded members
    // per designator), or each one's failure record.
    void GetVPDPage80(SCSIDevice& device, NodePtr const& parent);
    void GetVPDPage83(SCSIDevice& device, NodePtr const& parent);

    // ---- The enclosure readers ----------------------------------------------

    // The bus parameters of one drive cage, or one drive-cage location of an
    // enclosure (65h for target * 256 + bus through `device`): the section
    // "SENSE_BUS_PARAMETERS" dumped and annotated (connection flags, their
    // high byte read as the controller's Identify Controller says it speaks
    // SAS or not; SEP and expander numbers and SEP types for at most 16
    // entries; failure maps; 128 zoned bays; the module area and, above 128
    // physical units, the extended drive maps, each only where its bytes
    // came back whole), or its failure record.
    void GetSenseBusParameters(BMICDevice& device, NodePtr diagnosticData, unsigned char const& target,
                               unsigned char const& bus);

    // "SUBCOMPONENT_VERSIONS" from the enclosure processor's manufacturing
    // inquiry (READ BUFFER D0h): one "BYTE" member per component type 0-6
    // that has a version; or the failure record.
    void GetEnclosureSubcomponentVersions(SCSIDevice& device, NodePtr diagnosticData);
    // "SUBCOMPONENT_VERSIONS" from the SES configuration page (its "SEP"
    // revision, always shown) and element descriptor page (one member per
    // type position that has a version); the configuration page failing
    // leaves its failure record alone, the descriptor page failing adds its
    // failure record after the section.
    void GetEnclosureSubcomponentVersions2(SCSIDevice& device, NodePtr diagnosticData);

    // The status fields a failure record shows (CommandError's record for a
    // command whose status is not SCSIStatus): those a failed send left, as
    // discovery keeps them for what it could not find.
    using CommandFailure = ::Storage::FindingFailures::Failure;
    static void RecordCommandFailure(CommandFailure const& failure, char const* structureName, NodePtr parent,
                                     char const* variation);
    // The record of a read that was not sent: "ATTR_NAME_STRUCTURE" as
    // RecordCommandFailure makes it, holding one "ATTR_NAME_ERROR" {"char
    // []", "sNotRead", reason} (why it was not sent).
    static void RecordNotRead(char const* structureName, NodePtr parent, char const* variation, char const* reason);
    // A record of those fields (storage/devices/FailureRecords.h), each one
    // "ATTR_NAME_ERROR" of its type, member name and value, in a section
    // appended to `parent` as RecordCommandFailure makes it; none without a
    // parent.
    static void RecordFields(std::vector<::Storage::FailureRecordField> const& fields, char const* structureName,
                             NodePtr const& parent, char const* variation);

private:
    // The root-only dump of the devices whose structures are not dumped yet.
    static Core::OperationReturn rootDump(Core::Device& device);
    // Whether the drive's ATTR_NAME_INTERFACE names a solid-state drive.
    static bool isSolidState(Core::Device const& drive);

    // A section `name` (with `variation` when not null) appended to `root`,
    // filled by ProcessStructure from the buffer for `device`.
    void dumpBuffer(char const* name, unsigned char const* buffer, unsigned long length, NodePtr const& root,
                    Core::Device& device, char const* variation);
    // GetIdentifyPhysicalDrive, answering what its identify gave.
    IdentifyAfterComingUp::Answer dumpPhysicalDriveStatus(BMICDevice& device, NodePtr const& diagnosticData,
                                                          unsigned short index);
    // The drive's monitoring statistics (A0h) of one selector: the section
    // with `variation`, or the failure record with `variation` followed, for
    // a medium-not-present answer, by the answer's section with
    // `cachedVariation`.
    void dumpMNPStatistics(Schema::PhysicalDrive& drive, NodePtr const& root, std::uint8_t selector,
                           char const* variation, char const* cachedVariation);
    // The drive's serial SCSI error log (A6h): the section, the section as
    // cached for a medium-not-present answer, or the failure record.
    void dumpSerialSCSIErrorLog(Schema::PhysicalDrive& drive, NodePtr const& root);

    // Forgets every controller's blacklist.
    void resetBlackList();
    // Whether the structure withholds members by the controller above the
    // device (the drive status does).
    static bool withholdsByController(char const* structureName);
    // IsInBlacklist with the controller above `device` already found.
    bool isWithheld(char const* structureName, char const* memberName, DevicePtr const& device,
                    DevicePtr const& controller);
    // The members `controller`'s feature attributes withhold (a copy: a
    // structure dump decides them once, not once per member).
    std::vector<tBlackListType> withheldByController(Core::Device& controller);
    // Whether `list` names the member.
    static bool lists(std::vector<tBlackListType> const& list, char const* structureName, char const* memberName);
    // The withheld drive-status members for `controller`, decided from its
    // feature attributes at the first call and kept. Caller holds
    // m_blackListMutex.
    std::vector<tBlackListType> const& blackListFor(Core::Device& controller);

    // The local NVRAM dump: the layout chosen by board id and family, its
    // section and raw member, or its failure record.
    void dumpLocalNvram(Core::Device& controller, BMICDevice& bmic, std::uint32_t boardId, NodePtr const& root);
    // Tells the recorder, if any, of a called dump.
    void recordCall(CalledDump const& call, NodePtr const& root) const;

    std::vector<std::uint32_t> m_halvikNvramBoardIds{};
    CalledDumpRecorder m_calledDumpRecorder{};

    std::mutex m_blackListMutex{}; // guards m_blackLists
    // Per controller identity: the entries decided at the first dump below it.
    std::map<std::string, std::vector<tBlackListType>> m_blackLists{};
};

} // namespace Operations
