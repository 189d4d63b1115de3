// The report archive: its members in order for a controller with every log,
// checked by the outside readers (unzip, zipinfo, Python's zipfile and zlib)
// and by the archive validation; the controller tags and colliding names;
// the persistent event-log text; the SSD wear-gauge archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ArchiveFixtures.h"
#include "sdl/JobFixtures.h"
#include "common/archive/Compression.h"
#include "common/TempDir.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/ModRoot.h"
#include "sdl/SDLGlobals.h"
#include "sdl/job/ReportOpener.h"
#include "sdl/report/ReportPages.h"
#include "sim/platform/SimulatedPlatform.h"
#include "storage/TypedDevice.h"

namespace ReportArchiveTest {

namespace {

using JobTest::archiveOf;
using JobTest::ScriptedJob;
using StorageTest::DevicePtr;
using Texts = std::vector<std::string>;

// Builds report archives by running a scripted job over fake controllers, then reads them back to
// check names, contents and checksums. A test first adds the simulated serial files, registers the
// debug-log answers with useLogs and adds its controllers; runJob then makes the archive and
// writes it to a file. memberNames, member and validationCode each open that file afresh. The job
// finds the controllers through the global root device, which the fixture replaces for the length
// of a test. The remaining tests call the event-log and checksum text functions directly, with
// records from eventRecord or plain bytes.
char const SPOOL[] = "/var/spool/norvel/qvmon/registry/serial_output/";

// One 188-byte persistent event record.
std::string eventRecord(std::uint32_t relative, std::uint16_t year, std::uint8_t month, std::uint8_t day,
                        std::uint32_t seconds, std::uint16_t c, std::uint16_t s, std::uint16_t d,
                        std::string const& message)
{
    // Everything not set below stays zero, including the rest of the message field after a short
    // message.
    std::string record(188, '\0');
    // Stores the low byte first whatever the host's byte order: 0x1FF in two bytes becomes FF 01.
    auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            record[at + i] = static_cast<char>(value >> (8 * i));
    };
    put(0, relative, 4);
    put(4, c, 2);
    put(6, s, 2);
    put(8, d, 2);
    for (std::size_t i = 10; i < 74; ++i)
        record[i] = 'x'; // event data, never printed
    // The message field is the 80 bytes from 74 to 153. As many bytes are replaced as are put in,
    // so the record keeps its 188 bytes. A message of 80 characters fills the field and leaves no
    // zero byte to end it.
    record.replace(74, std::min<std::size_t>(message.size(), 80), message.substr(0, 80));
    // These nonzero bytes follow the message field directly, so a reader running past a full
    // message would show them in the text.
    put(154, 0xDEADBEEF, 4);
    // The day is stored ahead of the month, the reverse of the printed order.
    record[158] = static_cast<char>(day);
    record[159] = static_cast<char>(month);
    put(160, year, 2);
    // Seconds since midnight, not limited to one day: 3723 prints as 01:02:03 and 100000 as
    // 27:46:40.
    put(162, seconds, 4);
    return record;
}

// The debug-log operation's answers, by log type: the result's attributes,
// or none for a failure.
using LogAnswers = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

// Answers debug-log requests from a table and keeps a line for each request, so a test can check
// both what the job stored and what it asked for.
class FakeDebugLog : public Core::DeviceOperation {
public:
    explicit FakeDebugLog(LogAnswers answers) : DeviceOperation(TYPE_MODIFIER_ON_REQUEST), m_answers(std::move(answers)) {}

    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Core::Device& device) override
    {
        // The line is the device's name followed by each argument as name=value, for example "A3
        // ATTR_NAME_LOG_TYPE=ATTR_VALUE_LOG_TYPE_DEBUG_TOKEN".
        std::string request = device.toString();
        for (auto it = beginArgument(); it != endArgument(); ++it)
            request += " " + it->second.first + "=" + it->second.second.value.toString();
        // Recorded before the answer is looked up, so requests that fail are listed too.
        requests.push_back(request);
        auto const answer = m_answers.find(getArgValue("ATTR_NAME_LOG_TYPE"));
        // A log type without an entry fails. An entry whose text is empty is still an answer,
        // which is how a test gets an empty log.
        if (answer == m_answers.end())
            return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
        Core::OperationReturn result;
        for (auto const& [name, value] : answer->second)
            result.Receive(Core::Attribute(name, Core::AttributeValue(value)));
        return result;
    }
    std::string nameImpl() const override { return "OPERATION_READ_DEBUG_LOG"; }
    int eTypeImpl() const override { return OPERATION_TYPE_WRITE; }

    // In the order of the calls. Tests compare the whole list, so an extra, missing or reordered
    // request fails them.
    Texts requests;

private:
    LogAnswers m_answers;
};

// An array controller of its own class, so that its operation list survives
// the archive's top-level refresh; kept by re-enumeration.
class LogController : public StorageTest::TypedDevice, public DeviceOperationRegistry<LogController> {
public:
    LogController(std::string const& name, std::vector<std::pair<std::string, std::string>> const& values)
        : TypedDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", name)
    {
        for (auto const& [key, value] : values)
            Receive(Core::Attribute(key, Core::AttributeValue(value)));
    }
    bool isDeletable() const override { return false; }
};

// A module root as the API's root with the given controllers below it and
// the debug-log operation registered for them; all put back afterwards.
class ReportArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old root has to be saved before the global is overwritten, because TearDown puts it
        // back.
        m_saved = TVKSDL_PRIVATE::SDLGlobals().rootDevice;
        root = (new Schema::ModRoot())->getDevicePtr();
        TVKSDL_PRIVATE::SDLGlobals().rootDevice = root;
    }
    void TearDown() override
    {
        TVKSDL_PRIVATE::SDLGlobals().rootDevice = m_saved;
        // The operation list is static and outlives the fixture, so without this the fake would
        // still be registered in the next test.
        LogController::sm_operations.clear();
    }

    void useLogs(LogAnswers answers)
    {
        // The fixture keeps its own pointer to the operation, so the recorded requests can be read
        // after the job has run.
        debugLog = Common::make_shared<FakeDebugLog>(std::move(answers));
        // Clearing first makes a second call replace the answers instead of registering a second
        // operation.
        LogController::sm_operations.clear();
        LogController::sm_operations.push_back(debugLog);
    }
    void addController(std::string const& name, std::vector<std::pair<std::string, std::string>> const& attributes)
    {
        root->receive(DevicePtr(new LogController(name, attributes)));
    }
    // The archive of a synchronous job over `identifiers`, written to a file.
    std::string runJob(std::string const& identifiers, bool ssd = false)
    {
        // The job is synchronous, so its archive is complete when this call returns and can be
        // taken at once.
        job.GenerateReport(identifiers, false, ssd, true, false, nullptr, nullptr);
        EXPECT_FALSE(job.JobFailed());
        std::string const path = dir.file(ssd ? "ssd.zip" : "report.zip");
        // The archive goes to a real file because unzip, zipinfo and Python run as separate
        // processes and open it by path.
        dir.write(ssd ? "ssd.zip" : "report.zip", archiveOf(job));
        return path;
    }

    // Declared first, so the simulated platform is built before the other members and destroyed
    // after them, the job included.
    Sim::SimulatedPlatform sim;
    TempDir dir;
    DevicePtr root;
    Common::shared_ptr<FakeDebugLog> debugLog;
    ScriptedJob job;

private:
    DevicePtr m_saved;
};

// Gives the names in the order in which the archive lists them; the tests rely on that order.
Texts memberNames(std::string const& path)
{
    Texts names;
    void* archive = Common::Compression::UnZipOpen(path.c_str());
    Common::list<std::string> listed;
    Common::Compression::UnZipListFiles(archive, listed);
    Common::Compression::UnZipClose(archive);
    names.assign(listed.begin(), listed.end());
    return names;
}

// A missing member and an empty one both give "", so a test expecting an empty member also checks
// the list of names.
std::string member(std::string const& path, std::string const& name)
{
    void* archive = Common::Compression::UnZipOpen(path.c_str());
    unsigned long size = 0;
    std::string bytes;
    if (Common::Compression::UnZipTell(archive, name.c_str(), &size)) {
        // The buffer gets its full size before the read, which writes straight into it.
        bytes.resize(size);
        Common::Compression::UnZipRead(
            archive, name.c_str(),
            Common::Compression::_ZipDataStream{reinterpret_cast<unsigned char*>(bytes.data()), size});
    }
    Common::Compression::UnZipClose(archive);
    return bytes;
}

int validationCode(std::string const& path)
{
    TVKSDL_PRIVATE::ReportOpener opener(path);
    // Starts at -1 so that a check which never sets the code is not taken for the 0 of a valid
    // archive.
    int code = -1;
    std::string message;
    opener.IsValidReportZIPFile(code, message);
    return code;
}

// Two whole records and 100 spare bytes, too few for a third, which must leave no trace in the
// text. The second record tries the wide values: 0x1FF needs three digits, its seconds exceed a
// day and its message fills the field.
std::string const EVENTS = eventRecord(0x12AB, 2021, 3, 4, 3723, 5, 0x17, 2, "Drive failed") +
                           eventRecord(0xFFFFFFFF, 2022, 12, 31, 100000, 0x1FF, 0, 0xA,
                                       std::string(80, 'M')) +
                           std::string(100, 'p');

TEST_F(ReportArchive, ControllerWithEveryLog)
{
    // The file name ends in the controller's slot, "3", which is how the serial log is matched to
    // it.
    sim.Tree().AddFile(std::string(SPOOL) + "slot.3", "current serial output\n");
    // An empty serial log is an empty member that validates.
    sim.Tree().AddFile(std::string(SPOOL) + "slot.3.old", "");
    // The crash dump holds 13 bytes but gives its size as 5, so only CR, the zero byte and SH are
    // stored. The length is passed to std::string because the zero byte would otherwise end the
    // text.
    useLogs({{"ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP",
              {{"ATTR_NAME_DEBUG_LOG_SIZE", "5"}, {"ATTR_NAME_DEBUG_LOG_TEXT", std::string("CR\0SHtrailing", 13)}}},
             {"ATTR_VALUE_LOG_TYPE_DEBUG_TOKEN", {{"ATTR_NAME_DEBUG_LOG_SIZE", "2"}, {"ATTR_NAME_DEBUG_TOKEN", "0AFF"}}},
             {"ATTR_VALUE_LOG_TYPE_PERSISTENT_EVENT_LOG", {{"ATTR_NAME_PERSISTENT_EVENT_LOG", EVENTS}}}});
    // The two "supported" attributes let the job ask for the token and the event log. The crash
    // dump has no such attribute and is requested anyway.
    addController("A3", {{"ATTR_NAME_SLOT", "3"},
                         {"ATTR_NAME_DEBUG_TOKEN_SUPPORTED", "ATTR_VALUE_DEBUG_TOKEN_SUPPORTED_TRUE"},
                         {"ATTR_NAME_PERSISTENT_EVENT_LOG_SUPPORTED", "ATTR_VALUE_PERSISTENT_EVENT_LOG_SUPPORTED_TRUE"}});
    std::string const path = runJob("A3");

    // The report's three forms come first, then the serial logs, the controller's other logs and
    // the dump. The checksum member is last because it lists all those before it.
    EXPECT_EQ(memberNames(path),
              (Texts{"KVRReport.htm", "KVRReport.txt", "KVRReport.xml", "slot.3", "slot.3.old",
                     "LockupDetails_slot_3.bin", "DebugToken_slot_3.txt", "PersistentEventLog_slot_3.txt",
                     "mirtapiDump.txt", "report.checksum"}));
    // Only the .htm member wraps the scripted output in a page; the text and XML outputs are
    // stored unchanged.
    EXPECT_EQ(member(path, "KVRReport.htm"), TVKSDL_PRIVATE::KVRReportPage("0-output"));
    EXPECT_EQ(member(path, "KVRReport.txt"), "3-output");
    EXPECT_EQ(member(path, "KVRReport.xml"), "2-output");
    EXPECT_EQ(member(path, "slot.3"), "current serial output\n");
    EXPECT_EQ(member(path, "slot.3.old"), "");
    EXPECT_EQ(member(path, "LockupDetails_slot_3.bin"), std::string("CR\0SH", 5));
    EXPECT_EQ(member(path, "DebugToken_slot_3.txt"), "0AFF");
    // Each record gives two lines. Numbers after C-S-D have at least two digits, so 5 prints as
    // 0x05, and a space stands between the message and its line break.
    EXPECT_EQ(member(path, "PersistentEventLog_slot_3.txt"),
              "T=0x000012AB 2021-03-04 01:02:03 C-S-D=0x05-0x17-0x02\n"
              "   Drive failed \n"
              "T=0xFFFFFFFF 2022-12-31 27:46:40 C-S-D=0x1FF-0x00-0x0A\n"
              "   " + std::string(80, 'M') + " \n");
    EXPECT_EQ(debugLog->requests,
              (Texts{"A3 ATTR_NAME_LOG_TYPE=ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP",
                     "A3 ATTR_NAME_LOG_TYPE=ATTR_VALUE_LOG_TYPE_DEBUG_TOKEN",
                     "A3 ATTR_NAME_LOG_TYPE=ATTR_VALUE_LOG_TYPE_PERSISTENT_EVENT_LOG"}));

    std::string const dump = member(path, "mirtapiDump.txt");
    std::string const banner = "\n\n" + std::string(59, '*') + "\n\t\t\tProp Table\n";
    // The reference form of dynamic_cast throws if the root is not a ModRoot, so a wrong root
    // cannot go unnoticed.
    EXPECT_EQ(dump, dynamic_cast<Schema::ModRoot&>(*root).DumpOperations() + banner)
        << "no storage adapter on this system: the table is empty";

    std::string const checksums = member(path, "report.checksum");
    // Nine lines for ten members: the checksum member has no line for itself.
    EXPECT_EQ(std::count(checksums.begin(), checksums.end(), '\n'), 9);
    EXPECT_EQ(validationCode(path), 0);

    // The outside readers accept it: every member deflated, one time for all,
    // every checksum line as zlib computes it.
    EXPECT_EQ(ArchiveFixtures::run("unzip -t -qq '" + path + "' 2>&1; echo $?"), "0\n");
    // The filter keeps rows of deflated members. All ten must pass it, the empty slot.3.old among
    // them.
    std::string const zipinfo = "zipinfo -s '" + path + "' | grep ' defN '";
    EXPECT_EQ(ArchiveFixtures::run(zipinfo + " | wc -l"), "10\n");
    // Fields 7 and 8 are the date and time, so a single distinct pair means that all members share
    // one time.
    EXPECT_EQ(ArchiveFixtures::run(zipinfo + " | awk '{print $7, $8}' | sort -u | wc -l"), "1\n");
    // testzip reads every member and checks its CRC. Splitting at ";" CR LF leaves an empty last
    // piece only when the text ends with that mark. infos[:-1] leaves out the checksum member,
    // which relies on its being last.
    std::string const python =
        "import sys, zipfile, zlib\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "infos = z.infolist()\n"
        "assert len({i.date_time for i in infos}) == 1, 'times differ'\n"
        "assert all(i.compress_type == zipfile.ZIP_DEFLATED and i.comment == b'' and i.extra == b'' for i in infos)\n"
        "lines = z.read('report.checksum').decode('ascii').split(';\\r\\n')\n"
        "assert lines[-1] == '', 'ends with ;CR LF'\n"
        "expected = ['%s:%08X:%08X' % (i.filename, i.file_size, zlib.adler32(z.read(i.filename)) & 0xFFFFFFFF)"
        " for i in infos[:-1]]\n"
        "assert lines[:-1] == expected, (lines, expected)\n"
        "print('ok')\n";
    // The script goes into a file because its single quotes would end the shell's quoting on a
    // command line.
    dir.write("check.py", python);
    EXPECT_EQ(ArchiveFixtures::run("python3 '" + dir.file("check.py") + "' '" + path + "' 2>&1"), "ok\n");
}

// Tags: the slot, else "sn_" and the serial number, else nothing; a name
// already stored gets "_2" before its extension, and every byte outside
// letters, digits, ".", "_" and "-" becomes "_". Only listed controllers
// (whole entries of the list) give logs; a failing log type loses only its
// own member and is named in the controller's LogReadFailures member. A
// controller whose slot is unknown has no serial log of its own: a file named
// after the unknown slot is not taken.
TEST_F(ReportArchive, ControllerTagsAndCollidingNames)
{
    // A decoy: its name is what a lookup by the unknown slot's value would find. The check for
    // "slot." in the checksums shows that it was not taken.
    sim.Tree().AddFile(std::string(SPOOL) + "slot.ATTR_VALUE_SLOT_UNKNOWN.old", "");
    // There is no entry for the debug token, so C2's request for it fails and gives the
    // LogReadFailures member. Its event log is empty but was read, so it is stored as an empty
    // member.
    useLogs({{"ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP",
              {{"ATTR_NAME_DEBUG_LOG_SIZE", "3"}, {"ATTR_NAME_DEBUG_LOG_TEXT", "abc"}}},
             {"ATTR_VALUE_LOG_TYPE_PERSISTENT_EVENT_LOG", {{"ATTR_NAME_PERSISTENT_EVENT_LOG", ""}}}});
    // With this slot value C1 falls back to its serial number. Of "S/1 .:" and the escape byte,
    // the slash, space, colon and escape are replaced, giving "sn_S_1_.__".
    std::string const unknown = "ATTR_VALUE_SLOT_UNKNOWN";
    // A byte no member name holds becomes "_": the archive stays valid.
    addController("C1", {{"ATTR_NAME_SLOT", unknown}, {"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "S/1 .:\x1b"}});
    // Neither C2 nor C3 has a slot or serial number, so both get an empty tag and the same name,
    // "LockupDetails_.bin". The second one becomes "LockupDetails__2.bin".
    addController("C2", {{"ATTR_NAME_PERSISTENT_EVENT_LOG_SUPPORTED", "ATTR_VALUE_PERSISTENT_EVENT_LOG_SUPPORTED_TRUE"},
                         {"ATTR_NAME_DEBUG_TOKEN_SUPPORTED", "ATTR_VALUE_DEBUG_TOKEN_SUPPORTED_TRUE"}});
    addController("C3", {});
    // "C" is part of every entry in the job's list but is not an entry itself, so a substring
    // match would wrongly bring in its logs under slot 9.
    addController("C", {{"ATTR_NAME_SLOT", "9"}});
    std::string const path = runJob("C1,C2,C3,C33");

    EXPECT_EQ(memberNames(path),
              (Texts{"KVRReport.htm", "KVRReport.txt", "KVRReport.xml", "LockupDetails_sn_S_1_.__.bin",
                     "LockupDetails_.bin", "PersistentEventLog_.txt", "LogReadFailures_.txt", "LockupDetails__2.bin", "mirtapiDump.txt", "report.checksum"}));
    EXPECT_EQ(member(path, "PersistentEventLog_.txt"), "");
    std::string const checksums = member(path, "report.checksum");
    // The checksum line carries the name after renaming, with the size 3 as eight hexadecimal
    // digits.
    EXPECT_NE(checksums.find("LockupDetails__2.bin:00000003:"), std::string::npos) << checksums;
    EXPECT_EQ(checksums.find("slot."), std::string::npos) << checksums;
    EXPECT_EQ(validationCode(path), 0);
}

TEST_F(ReportArchive, SSDArchiveHoldsItsFiveMembers)
{
    // No answers are needed, but the operation must exist so that its list of requests can be
    // checked below.
    useLogs({});
    addController("A1", {{"ATTR_NAME_SLOT", "1"}});
    std::string const path = runJob("A1", true);
    EXPECT_EQ(memberNames(path), (Texts{"VelaSSDWearGaugeReport.txt", "VelaSSDWearGaugeReport.htm",
                                        "VelaSSDWearGaugeReport.js", "mirtapiDump.txt", "report.checksum"}));
    EXPECT_EQ(member(path, "VelaSSDWearGaugeReport.txt"), "3-output");
    // The page is a fixed text here; the scripted output goes into the .js member beside it.
    EXPECT_EQ(member(path, "VelaSSDWearGaugeReport.htm"), TVKSDL_PRIVATE::VelaSSDWearGaugeReportPage);
    EXPECT_EQ(member(path, "VelaSSDWearGaugeReport.js"), "1-output");
    // An empty list shows that the job never asked for a log, rather than asking and failing.
    EXPECT_TRUE(debugLog->requests.empty());
    EXPECT_EQ(validationCode(path), 0);
}

TEST(PersistentEventLogText, RecordsAndTheirEdges)
{
    EXPECT_EQ(TVKSDL_PRIVATE::PersistentEventLogText(""), "");
    EXPECT_EQ(TVKSDL_PRIVATE::PersistentEventLogText(std::string(187, 'x')), "") << "a partial record is dropped";
    // The year is padded to four digits, 86399 is the last second of a day, and an empty message
    // leaves the three spaces of indentation and the one before the line break.
    EXPECT_EQ(TVKSDL_PRIVATE::PersistentEventLogText(eventRecord(1, 99, 1, 2, 86399, 0, 0, 0, "")),
              "T=0x00000001 0099-01-02 23:59:59 C-S-D=0x00-0x00-0x00\n    \n");
}

// The event log is a controller's answer: random bytes of any length give
// one entry per whole record and never read past the log.
TEST(PersistentEventLogText, RandomLogs)
{
    // The fixed seed lets a failing round be repeated with the same standard library.
    std::mt19937 rng(188);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 400; ++round) {
        // Lengths run from 0 to 772 bytes, which covers zero to four whole records with or without
        // a partial one at the end.
        std::string log(std::uniform_int_distribution<std::size_t>(0, 4 * 188 + 20)(rng), '\0');
        for (char& c : log)
            c = static_cast<char>(byte(rng));
        std::string const text = TVKSDL_PRIVATE::PersistentEventLogText(log);
        std::size_t records = 0;
        for (std::size_t at = text.find(" C-S-D=0x"); at != std::string::npos; at = text.find(" C-S-D=0x", at + 1))
            ++records;
        // Integer division drops the partial record: 772 bytes are four records and 20 bytes left
        // over. The round number is printed on failure.
        ASSERT_EQ(records, log.size() / 188) << round;
    }
}

TEST(ChecksumLine, NameSizeAndAdler)
{
    // 0x1234 bytes are 4660, a size whose hexadecimal digits can be recognised in the line and
    // would differ in decimal.
    std::string bytes(0x1234, 'z');
    Common::Compression::_ZipDataStream data{reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()};
    EXPECT_EQ(TVKSDL_PRIVATE::GetChecksumStringForFileStream("m.bin", data),
              ArchiveFixtures::checksumLine("m.bin", bytes));
    EXPECT_EQ(TVKSDL_PRIVATE::GetChecksumStringForFileStream("m.bin", data).substr(0, 15), "m.bin:00001234:");
    Common::Compression::_ZipDataStream empty;
    // Adler-32 starts at 1, so a stream without bytes has the sum 00000001 and not zero.
    EXPECT_EQ(TVKSDL_PRIVATE::GetChecksumStringForFileStream("e", empty), "e:00000000:00000001;\r\n");
}

} // namespace

}  // namespace ReportArchiveTest
