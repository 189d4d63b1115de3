// The report job's archive phase: every output of the report, the
// controllers' logs and the operation dump as members of one zip archive in
// memory, followed by the checksum member "report.checksum".

#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/streams/OutputStreamToBuffer.h"
#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/DeviceOperation.h"
#include "core/tree/ModRoot.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "sdl/SDLGlobals.h"
#include "sdl/generator/ReportGenerator.h"
#include "sdl/job/ArchiveMemberStream.h"
#include "sdl/job/ReportOperation.h"
#include "sdl/job/ReportMemberName.h"
#include "sdl/job/SDReportHelper.h"
#include "sdl/job/StorageAdapterDump.h"
#include "sdl/report/DeflatedPieces.h"
#include "sdl/report/ReportPages.h"
#include "sdl/report/ReportWriting.h"
#include "sdl/selection/ReenumeratePredicates.h"
#include "sdl/selection/SupportedControllers.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Logs = Interface::DiagnosticMod::ArrayController;
namespace MIRT = Interface::MIRTMod;
using DevicePtr = Common::shared_ptr<Core::Device>;
using OperationPtr = Common::shared_ptr<Core::DeviceOperation>;

char const CHECKSUM_MEMBER[] = "report.checksum";
char const PROP_TABLE_BANNER[] =
    "\n\n***********************************************************\n\t\t\tProp Table\n";

// Performs the debug-log operation for one log type; an empty result (a
// failure) when the operation fails.
// One log read. No clear is ever asked: a report changes nothing on the
// controller.
Core::OperationReturn readLog(DevicePtr const& controller, OperationPtr const& operation, char const* logType)
{
    using Entry = Core::DeviceOperation::ArgumentEntry;
    using Argument = Core::DeviceOperation::Argument;
    operation->ClearArgumentList();
    operation->SetArgument(
        Entry(Core::DeviceOperation::ACTION_VALUE, Argument(Logs::ATTR_NAME_LOG_TYPE, Core::AttributeValue(logType))));
    return controller->perform(operation);
}

// One line for a log read that failed: what was not read, the result's
// status and the failed command's details it carries.
std::string logReadFailure(char const* what, Core::OperationReturn const& result)
{
    namespace Result = Interface::MIRTMod::OperationReturn;
    struct Detail {
        char const* name;
        char const* label;
    };
    static constexpr Detail details[] = {
        {Result::ATTR_NAME_LOW_LEVEL_STATUS, "low-level status"}, {Result::ATTR_NAME_SCSI_COMMAND_STATUS, "command status"},
        {Result::ATTR_NAME_SCSI_STATUS, "SCSI status"},           {Result::ATTR_NAME_SCSI_SENSE_KEY, "sense key"},
        {Result::ATTR_NAME_SCSI_ASC, "ASC"},                      {Result::ATTR_NAME_SCSI_ASCQ, "ASCQ"},
    };
    std::string line = std::string(what) + " not read: " + result.getValueFor(Result::ATTR_NAME_STATUS);
    char const* separator = " (";
    for (Detail const& detail : details) {
        if (result.hasAttribute(detail.name)) {
            line += std::string(separator) + detail.label + " " + result.getValueFor(detail.name);
            separator = ", ";
        }
    }
    return line + (*separator == ',' ? ")" : "") + "\r\n";
}

std::string hex2(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

} // namespace

std::string GetChecksumStringForFileStream(std::string const& name,
                                           Common::Compression::_ZipDataStream const& data)
{
    unsigned int const size = static_cast<unsigned int>(data.length);
    return ChecksumLine(name, size, Common::Compression::GenerateChecksum(data.data, size));
}

std::string ChecksumLine(std::string const& name, unsigned long long size, unsigned int checksum)
{
    return name + ":" + Conversion::hexToString(static_cast<unsigned int>(size)) + ":" +
           Conversion::hexToString(checksum) + ";\r\n";
}

std::string PersistentEventLogText(std::string_view log)
{
    constexpr std::size_t RECORD = 188;
    auto const u8 = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(log[at])); };
    auto const u16 = [&](std::size_t at) { return u8(at) | u8(at + 1) << 8; };
    auto const u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    std::string text;
    for (std::size_t at = 0; at + RECORD <= log.size(); at += RECORD) {
        unsigned const seconds = u32(at + 162);
        char line[160];
        std::snprintf(line, sizeof line, "T=0x%08X %04u-%02u-%02u %02u:%02u:%02u C-S-D=0x", u32(at), u16(at + 160),
                      u8(at + 159), u8(at + 158), seconds / 3600, seconds / 60 % 60, seconds % 60);
        text += line;
        text += hex2(u16(at + 4)) + "-0x" + hex2(u16(at + 6)) + "-0x" + hex2(u16(at + 8)) + "\n";
        std::string_view const field = log.substr(at + 74, 80);
        text += "   ";
        text += field.substr(0, field.find('\0'));
        text += " \n";
    }
    return text;
}

std::string SDReportHelper::AddDataStreamToCompleteReport(std::string const& name, long* time,
                                                          Common::Compression::_ZipDataStream& data, void* handle)
{
    if (!m_image.isOpen()) {
        return std::string();
    }
    if (handle != nullptr) {
        m_archive = handle;
    }
    std::string const stored = m_memberNames.take(name);
    if (!Common::Compression::ZipWrite(m_archive, stored.c_str(), time, data)) {
        m_failed = true;
        return std::string();
    }
    return stored;
}

bool SDReportHelper::addOutput(std::string const& name, TVKSDL::EDiagOutputType type, long time,
                               std::string& checksums)
{
    DeflatedPieces const pieces = generator.ReportPieces(type, std::string_view(), std::string_view());
    if (!pieces.empty()) {
        return addPieces(name, pieces, time, checksums);
    }
    return addMember(name, [&](Common::OutputStream& out) { Format(type, out); }, time, checksums);
}

bool SDReportHelper::addPieces(std::string const& name, DeflatedPieces const& pieces, long time,
                               std::string& checksums)
{
    if (!m_image.isOpen()) {
        return false;
    }
    std::string const stored = m_memberNames.take(name);
    JoinedFigures const figures = FiguresOf(pieces);
    bool ok = Common::Compression::ZipOpenRawMember(m_archive, stored.c_str(), &time);
    for (auto const& piece : pieces) {
        ok = ok && Common::Compression::ZipWriteMember(m_archive, piece->bytes.data(), piece->bytes.size());
    }
    ok = Common::Compression::ZipCloseRawMember(m_archive, figures.size, figures.crc) && ok;
    if (!ok) {
        m_failed = true;
        return false;
    }
    checksums += ChecksumLine(stored, figures.size, static_cast<unsigned int>(figures.adler));
    return true;
}

bool SDReportHelper::addMember(std::string const& name, std::function<void(Common::OutputStream&)> const& write,
                               long time, std::string& checksums)
{
    if (!m_image.isOpen()) {
        return false;
    }
    std::string const stored = m_memberNames.take(name);
    ArchiveMemberStream member(m_archive, stored, time);
    write(member);
    if (!member.Finish()) {
        m_failed = true;
        return false;
    }
    checksums += ChecksumLine(stored, member.size(), member.checksum());
    return true;
}

bool SDReportHelper::addMember(std::string const& name, std::string_view bytes, long time, std::string& checksums)
{
    return addMember(name, [&](Common::OutputStream& out) { Write(out, bytes); }, time, checksums);
}

void SDReportHelper::ReadControllerLogs(DevicePtr const& controller, std::string const& tag,
                                        std::vector<KeptMember>& members)
{
    OperationPtr const operation = controller->getOperation(Logs::OPERATION_READ_DEBUG_LOG);
    if (!operation) {
        return;
    }
    // The reads that failed, so the archive says what it lacks.
    std::string failures;
    Core::OperationReturn const crash =
        readLog(controller, operation, Logs::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP);
    if (!crash) {
        failures += logReadFailure("Last crash dump", crash);
    }
    if (crash && crash.hasAttribute(Logs::ATTR_NAME_DEBUG_LOG_SIZE)) {
        unsigned long long const size = Conversion::toNumber<unsigned long long>(crash.getValueFor(Logs::ATTR_NAME_DEBUG_LOG_SIZE));
        std::string const bytes = crash.getValueFor(Logs::ATTR_NAME_DEBUG_LOG_TEXT);
        if (size != 0) {
            members.emplace_back("LockupDetails_" + tag + ".bin",
                                 bytes.substr(0, static_cast<std::size_t>(std::min<unsigned long long>(size, bytes.size()))));
        }
    }
    if (controller->hasAttributeAndIsTrue(AC::ATTR_NAME_DEBUG_TOKEN_SUPPORTED)) {
        Core::OperationReturn const token = readLog(controller, operation, Logs::ATTR_VALUE_LOG_TYPE_DEBUG_TOKEN);
        if (!token) {
            failures += logReadFailure("Debug token", token);
        }
        if (token && token.hasAttribute(Logs::ATTR_NAME_DEBUG_TOKEN)) {
            members.emplace_back("DebugToken_" + tag + ".txt", token.getValueFor(Logs::ATTR_NAME_DEBUG_TOKEN));
        }
    }
    if (controller->hasAttributeAndIsTrue(AC::ATTR_NAME_PERSISTENT_EVENT_LOG_SUPPORTED)) {
        Core::OperationReturn const events =
            readLog(controller, operation, Logs::ATTR_VALUE_LOG_TYPE_PERSISTENT_EVENT_LOG);
        if (!events) {
            failures += logReadFailure("Persistent event log", events);
        }
        if (events && events.hasAttribute(Logs::ATTR_NAME_PERSISTENT_EVENT_LOG)) {
            members.emplace_back("PersistentEventLog_" + tag + ".txt",
                                 PersistentEventLogText(events.getValueFor(Logs::ATTR_NAME_PERSISTENT_EVENT_LOG)));
        }
    }
    if (!failures.empty()) {
        members.emplace_back("LogReadFailures_" + tag + ".txt", failures);
    }
    operation->ClearArgumentList();
}

bool SDReportHelper::BuildArchive(std::string const& identifiers, bool ssd, long time)
{
    m_memberNames.clear();
    m_archive = Common::Compression::ZipOpen(m_image);
    if (m_archive == nullptr) {
        m_image.discard();
        return false;
    }
    std::string checksums;
    DevicePtr const root = SDLGlobals().rootDevice;
    // The report's top level stands for the devices unless a command may
    // have changed them since the operation began.
    bool const renewed = RenewAfterWrite();
    auto* const modRoot = dynamic_cast<Schema::ModRoot*>(root.get());
    // The operation dump walks the whole tree again (deeper than the report
    // does); inside the operation its devices answer from the cache. Its
    // adapters' table follows.
    auto const writeDumpHead = [&](Common::OutputStream& out) {
        // (each device's block with the failure records its sections show)
        modRoot->DumpOperations(out, &generator.FailureRecords());
        Write(out, PROP_TABLE_BANNER);
    };
    auto const writeDumpTable = [](Common::OutputStream& out) {
        Common::shared_ptr<Common::OutputStreamToBuffer> const table(new Common::OutputStreamToBuffer());
        ProcessSysDumpCommand(std::string(), table);
        Write(out, table->buffer());
    };
    if (!ssd) {
        // What follows the report's outputs in the archive is read first, in
        // the order its reads reach the system and the devices, and waits
        // for its place: the dump's walk then meets the tree the report's
        // walk left in the cache, before the outputs' pieces stream through
        // it. None of the report's outputs reads a device.
        std::vector<KeptMember> kept;
        std::string list = identifiers;
        bool more = !list.empty();
        while (more) {
            std::string identifier;
            LoopControllerList(more, list, identifier);
            std::string directory;
            std::string names[2];
            if (!GetSOBLogLocation(identifier, directory, names[0], names[1])) {
                continue;
            }
            for (std::string const& name : names) {
                Common::Compression::_ZipDataStream file;
                if (ReadFileToMemory(directory, name, file)) {
                    std::unique_ptr<unsigned char[]> const owned(file.data);
                    kept.emplace_back(name, std::string(reinterpret_cast<char const*>(file.data), file.length));
                }
            }
        }

        if (root && renewed) {
            root->Reenumerate(TVKCOMMON::TopLevelReenumeratePredicate(root));
        }
        if (root) {
            for (DevicePtr const& child : root->childSnapshot()) {
                if (child->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) &&
                    identifierListHas(identifiers, child->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID)) &&
                    child->hasOperation(Logs::OPERATION_READ_DEBUG_LOG)) {
                    ReadControllerLogs(child, ControllerMemberTag(child), kept);
                }
            }
        }
        PieceDeflater dump;
        DeflatedPieces dumpPieces;
        if (modRoot != nullptr) {
            writeDumpHead(dump);
            dumpPieces.push_back(dump.Take());
        }

        auto const [pageHead, pageTail] = KVRReportPageParts();
        DeflatedPieces const page = generator.ReportPieces(TVKSDL::SDLOutputHTML, pageHead, pageTail);
        if (!page.empty()) {
            addPieces("KVRReport.htm", page, time, checksums);
        } else {
            addMember(
                "KVRReport.htm",
                [&](Common::OutputStream& out) {
                    WriteKVRReportPage(out, [&](Common::OutputStream& report) { Format(TVKSDL::SDLOutputHTML, report); });
                },
                time, checksums);
        }
        addOutput("KVRReport.txt", TVKSDL::SDLOutputText, time, checksums);
        addOutput("KVRReport.xml", TVKSDL::SDLOutputXML, time, checksums);
        for (KeptMember const& member : kept) {
            addMember(member.first, member.second, time, checksums);
        }

        if (modRoot != nullptr) {
            writeDumpTable(dump);
            dumpPieces.push_back(dump.Take());
            dumpPieces.push_back(FinalPiece());
            if (dump.failed()) {
                m_failed = true;
            } else {
                addPieces("mirtapiDump.txt", dumpPieces, time, checksums);
            }
        }
    } else {
        addOutput("VelaSSDWearGaugeReport.txt", TVKSDL::SDLOutputText, time, checksums);
        addMember("VelaSSDWearGaugeReport.htm", VelaSSDWearGaugeReportPage, time, checksums);
        addOutput("VelaSSDWearGaugeReport.js", TVKSDL::SDLOutputSSDScript, time, checksums);
        if (modRoot != nullptr) {
            addMember(
                "mirtapiDump.txt",
                [&](Common::OutputStream& out) {
                    writeDumpHead(out);
                    writeDumpTable(out);
                },
                time, checksums);
        }
    }
    // The checksum member has no line of its own.
    std::string ownLine;
    addMember(CHECKSUM_MEMBER, checksums, time, ownLine);
    return !m_failed.load();
}

} // namespace TVKSDL_PRIVATE
