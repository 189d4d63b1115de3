/*
 * Collects console text and base-code logs from the selected controllers, either into a zip
 * archive or as records, and manages the single console monitor kept in SDLGlobals(). Selected
 * identifiers are resolved through the registered devices, and most single-device entry points do
 * nothing unless exactly one is selected. One-shot captures and continuous monitoring share
 * startMonitor, so a running monitor leaves a later capture without text.
 */
#include "sdl/logs/ControllerLogs.h"

#include <map>

#include "common/archive/Compression.h"
#include "common/text/Conversion.h"
#include "common/streams/OutputStreamToBuffer.h"
#include "core/operations/DeviceOperation.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "sdl/logs/DeviceErrorReport.h"
#include "sdl/selection/DiagDevices.h"
#include "sdl/selection/ReenumeratePredicates.h"
#include "sdl/job/ReportMemberName.h"
#include "sdl/job/ReportOperation.h"
#include "sdl/SDLGlobals.h"
#include "sdl/selection/SupportedControllers.h"
#include "sdl/job/SDReportHelper.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "sysmod/Platform.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Logs = Interface::DiagnosticMod::ArrayController;
using DevicePtr = Common::shared_ptr<Core::Device>;
using _ZipDataStream = Common::Compression::_ZipDataStream;

std::int64_t now()
{
    return static_cast<std::int64_t>(Core::SysMod::Platform::Current().WallClock());
}

// The registered device of a selected identifier; empty when none.
DevicePtr registered(std::string const& id)
{
    auto const& devices = SDLGlobals().diagDevices;
    auto const found = devices.find(id);
    return found == devices.end() ? DevicePtr() : found->second;
}

// The device of a selection of exactly one; empty otherwise.
DevicePtr onlySelected()
{
    auto const& selected = SDLGlobals().selectedDeviceIds;
    return selected.size() == 1 ? registered(selected[0]) : DevicePtr();
}

// Starts a monitor on `device`, held in the global state. A one-shot
// monitor is run to its end (joined, never interrupted, so no console text
// is lost) and released. False, nothing started, without a device or while
// another monitor exists.
bool startMonitor(DevicePtr const& device, bool oneShot, ConsoleMonitor::OutputCallback callback, void* context)
{
    auto& globals = SDLGlobals();
    // An existing monitor is left alone and the new callback is never called, so a caller's buffer
    // simply stays empty.
    if (!device || globals.consoleMonitor) {
        return false;
    }
    globals.consoleMonitor = Common::shared_ptr<ConsoleMonitor>(new ConsoleMonitor(device, oneShot, callback, context));
    int const started = globals.consoleMonitor->StartMonitor();
    // A monitor that failed to start is released here too; otherwise it would occupy the only slot
    // and block later captures.
    if (oneShot || started != 0) {
        // The local handle keeps the monitor alive after the global slot is emptied. Emptying
        // comes before RethrowFailure, so an exception cannot leave an ended monitor registered.
        Common::shared_ptr<ConsoleMonitor> const ended = globals.consoleMonitor;
        ended->WaitForMonitor();
        globals.consoleMonitor = Common::shared_ptr<ConsoleMonitor>();
        ended->RethrowFailure();
    }
    return started == 0;
}

_ZipDataStream bytesOf(std::string const& text)
{
    // This is a view, not a copy: the text must live until the write using it returns. The cast
    // only satisfies the structure's non-const pointer.
    return _ZipDataStream{reinterpret_cast<unsigned char*>(const_cast<char*>(text.data())), text.size()};
}

} // namespace

TVKSDL::LogFile _ReadBasecodeLog(DevicePtr controller)
{
    TVKSDL::LogFile log;
    if (!controller || !controller->hasOperation(Logs::OPERATION_READ_DEBUG_LOG)) {
        return log;
    }
    auto const operation = controller->getOperation(Logs::OPERATION_READ_DEBUG_LOG);
    if (!operation) {
        return log;
    }
    operation->SetArgument(Core::DeviceOperation::ArgumentEntry(
        Core::DeviceOperation::ACTION_VALUE,
        Core::DeviceOperation::Argument(Logs::ATTR_NAME_LOG_TYPE,
                                        Core::AttributeValue(Logs::ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG))));
    Core::OperationReturn const result = controller->perform(operation);
    // A result without a size counts as no log. The file name is still empty at this point, which
    // is how SDLGetLogsReport knows to add no member.
    if (!result || !result.hasAttribute(Logs::ATTR_NAME_DEBUG_LOG_SIZE)) {
        return log;
    }
    log.timeStamp = now();
    log.fileName = "basecode_log_" + ControllerMemberTag(controller) + ".bin";
    // A size of 0 keeps the name and time but no contents, so the archive still receives an empty
    // base-code member.
    if (Conversion::toNumber<unsigned long long>(result.getValueFor(Logs::ATTR_NAME_DEBUG_LOG_SIZE)) != 0) {
        log.contents = result.getValueFor(Logs::ATTR_NAME_DEBUG_LOG_TEXT);
    }
    return log;
}

void _SerialLogContentsCallbackFunction(void* context, char const* text, std::uint64_t length)
{
    if (context != nullptr && text != nullptr) {
        static_cast<Common::OutputStreamToBuffer*>(context)->Accept(text, static_cast<unsigned long>(length));
    }
}

} // namespace TVKSDL_PRIVATE

namespace TVKSDL {

bool SDLGetLogsReport(Common::OutputStream& stream)
{
    using namespace TVKSDL_PRIVATE;
    // The capture ends the report operation its selection began.
    struct Ending {
        // Being a destructor, this runs on each return below and also when a capture's failure is
        // rethrown.
        ~Ending() { EndReportOperation(); }
    } const ending;
    Common::Compression::_ZipInMemoryFile image;
    void* const archive = Common::Compression::ZipOpen(image);
    if (archive == nullptr) {
        return false;
    }
    auto const& selected = SDLGlobals().selectedDeviceIds;
    if (selected.empty()) {
        // The archive is already open, so it has to be closed even though nothing was added.
        Common::Compression::ZipClose(archive);
        return false;
    }
    ReportMemberNames names;
    for (std::string const& id : selected) {
        DevicePtr const controller = registered(id);
        Common::OutputStreamToBuffer console;
        // The one-shot run is joined before this returns, so the callback no longer writes to the
        // local buffer when it is read below. An identifier without a registered device starts
        // nothing: it still gets an empty console member, with an empty part in its name, but no
        // base-code member.
        startMonitor(controller, true, _SerialLogContentsCallbackFunction, &console);
        std::string const part = controller ? ControllerMemberTag(controller) : std::string();
        long const captured = static_cast<long>(now());
        Common::Compression::ZipWrite(archive, names.take("serial_log_" + part + ".txt").c_str(), &captured,
                                      bytesOf(console.buffer()));
        LogFile const basecode = _ReadBasecodeLog(controller);
        if (!basecode.fileName.empty()) {
            long const read = static_cast<long>(basecode.timeStamp);
            Common::Compression::ZipWrite(archive, names.take(basecode.fileName).c_str(), &read,
                                          bytesOf(basecode.contents));
        }
    }
    // A member that could not be written fails the whole archive: nothing is
    // handed out rather than a silently incomplete archive.
    if (!Common::Compression::ZipClose(archive)) {
        return false;
    }
    // The image is copied out only after a successful close, which keeps the caller's stream
    // untouched on the failures above.
    image.Write(stream);
    return true;
}

Common::vector<LogFile> SDLGetControllerSerialLogs(bool live)
{
    using namespace TVKSDL_PRIVATE;
    Common::vector<LogFile> logs;
    if (SDLGlobals().selectedDeviceIds.size() != 1) {
        return logs;
    }
    if (live) {
        std::map<std::string, std::string> const details = SDLGetDeviceDetails();
        auto const slot = details.find("SLOT");
        // The slot is checked before the capture because the record's name depends on it; without
        // one the console is not started at all.
        if (slot == details.end()) {
            return logs;
        }
        Common::OutputStreamToBuffer console;
        // Waiting is required here, since the buffer is local and read on the next line. If
        // another monitor is running, the record is still added, with empty contents.
        SDLStartControllerConsoleMonitor(true, _SerialLogContentsCallbackFunction, &console);
        logs.push_back(LogFile{ReportMemberName("serial_log_slot_" + slot->second + ".txt"), now(), console.buffer()});
        return logs;
    }
    std::string directory;
    std::string current;
    std::string previous;
    if (!SDReportHelper::GetSOBLogLocation(SDLGlobals().selectedDeviceIds[0], directory, current, previous)) {
        return logs;
    }
    for (std::string const& name : {current, previous}) {
        Common::Compression::_ZipDataStream read;
        if (SDReportHelper::ReadFileToMemory(directory, name, read)) {
            // The bytes are copied into the string before the array is freed; a successful read
            // leaves that array for this function to release. Time 0 marks a log read from a file.
            logs.push_back(LogFile{name, 0, std::string(reinterpret_cast<char const*>(read.data), read.length)});
            delete[] read.data;
        }
    }
    return logs;
}

void SDLStartControllerConsoleMonitor(bool wait, ConsoleOutputCallback callback, void* context)
{
    using namespace TVKSDL_PRIVATE;
    // The result is dropped, so a caller is not told when nothing was started.
    startMonitor(onlySelected(), wait, callback, context);
}

void SDLStopControllerConsoleMonitor()
{
    using namespace TVKSDL_PRIVATE;
    auto& globals = SDLGlobals();
    if (globals.consoleMonitor) {
        Common::shared_ptr<ConsoleMonitor> const stopped = globals.consoleMonitor;
        // Interrupt comes before the join, because a continuous monitor otherwise goes on running
        // and the wait would not end.
        stopped->InterruptMonitor();
        stopped->WaitForMonitor();
        globals.consoleMonitor = Common::shared_ptr<ConsoleMonitor>();
        // What ended the monitor's thread reaches its owner here.
        stopped->RethrowFailure();
    }
}

bool SDLSendContollerConsoleCommand(std::string const& command)
{
    using namespace TVKSDL_PRIVATE;
    auto& globals = SDLGlobals();
    if (globals.consoleMonitor) {
        // A running monitor takes precedence over the selection, so the command goes to that
        // monitor's controller even if another one has been selected since.
        return globals.consoleMonitor->SendCommand(command, true);
    }
    DevicePtr const controller = onlySelected();
    if (!controller) {
        return false;
    }
    // This monitor is never started; it only carries the command, and with no callback there is
    // nowhere to deliver a reply.
    ConsoleMonitor once(controller, false, nullptr, nullptr);
    return once.SendCommand(command, false);
}

Common::vector<ErrorReportDevice> SDLGetErrorReport()
{
    using namespace TVKSDL_PRIVATE;
    Common::vector<ErrorReportDevice> records;
    DevicePtr const device = onlySelected();
    if (!device) {
        return records;
    }
    // Clearing the cache and rediscovering must both precede the walk, which reads messages from
    // the refreshed tree.
    TVKCOMMON::ClearCommandCache(device);
    device->Reenumerate(TVKCOMMON::ReenumeratePredicateWithCallback(_RegisterDiagDeviceCallback));
    _GetDeviceErrorReport(device, records);
    return records;
}

} // namespace TVKSDL
