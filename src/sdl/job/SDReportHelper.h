#pragma once

// The report job: runs one report over a set of controllers, on a thread of
// its own or on the caller's, publishes its progress, can be cancelled, and
// keeps what it produced (the property tree in the generator, the zip
// archive in memory) until the caller takes it.
//
// One job object serves the process (inside the diagnostics API's global
// state); one job runs at a time and a later job reuses the object. While a
// job runs (IsRunning), the generator, its tree and the archive belong to
// the job thread: the caller reads them only after it has seen IsRunning
// turn false. The progress record is guarded by KVRReportStatusMutex; the
// three flags are atomic.

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/archive/Compression.h"
#include "common/containers/SharedPtr.h"
#include "common/streams/OutputStream.h"
#include "core/tree/Device.h"
#include "sdl/generator/KVRStateReporter.h"
#include "sdl/generator/ReportGenerator.h"
#include "sdl/job/DiagOutputType.h"
#include "sdl/job/ReportMemberName.h"

namespace TVKSDL_PRIVATE {

// Guards every job's progress record and the start's reset of its flags.
extern std::mutex KVRReportStatusMutex;

class SDReportHelper : public KVRStateReporter {
public:
    // The progress states the API reports (ReportState).
    enum : int {
        REPORT_RUNNING = 0,
        REPORT_FORMATTING = 1,
        REPORT_DONE = 2,
        REPORT_CANCELLED = 3,
    };

    // Idle: empty texts, counters 0, not running, not formatting, continue
    // set, not failed, an empty archive image and no archive handle.
    SDReportHelper();
    SDReportHelper(SDReportHelper const&) = delete;
    SDReportHelper& operator=(SDReportHelper const&) = delete;
    // Waits for a job thread that has not finished (WaitForJobThread).
    ~SDReportHelper() override;

    // Builds and keeps the property tree of the last run and renders it.
    CReportGenerator generator;

    // Starts a job over `identifiers` (unique identifiers joined with ",";
    // empty: every controller and host bus adapter below the API's root).
    // `ris`, `ssd` choose the report; `archive` asks for the zip archive
    // (diagnostic or SSD wear-gauge members). An asynchronous start while a
    // job runs is ignored. Otherwise the start clears the formatting and
    // failed flags, sets the continue flag (a cancel made after the start is
    // never lost), empties the progress record and drops the archive of any
    // earlier job; then it runs the job on a new, detached thread
    // (`asynchronous`) or on the caller's thread, returning when it has ended
    // and `callback` (when not null) has run. The callback gets `context`, on
    // the job's thread, after IsRunning has turned false. When the thread
    // cannot be created the job ends at once as failed.
    void GenerateReport(std::string const& identifiers, bool ris, bool ssd, bool archive, bool asynchronous,
                        void (*callback)(void*), void* context);

    // The generator's progress sink: stores the progress record (the status
    // argument is not kept) and answers the continue flag.
    bool ProgressReportingCallback(int status, int counterA, int counterB, std::string const& deviceText,
                                   int deviceIndex, int deviceCount, std::string const& detailText) override;

    // Copies the progress record; counters are widened with their sign (-1
    // gives the all-ones value).
    void GetReportStatus(std::string& detailText, std::string& deviceText, unsigned long& counterA,
                         unsigned long& counterB, unsigned long& deviceIndex, unsigned long& deviceCount);

    // Asks the running job to stop: the generator learns it at its next
    // progress call, and the job then builds no archive.
    void CancelReport();

    bool IsRunning() const { return m_running.load(); }
    // Waits until the thread of an asynchronous job has done its last step
    // (its callback included), so nothing of the job runs any more: call it
    // before the outputs are read and before the process ends. Returns at
    // once when no job thread exists. Looks again every millisecond (a
    // sleep through the system seam).
    void WaitForJobThread() const;
    bool IsFormatting() const { return m_formatting.load(); }
    bool ShouldContinue() const { return m_continue.load(); }
    // The job's thread, archive or a member write failed; its archive is not
    // handed out. Meaningful once IsRunning is false.
    bool JobFailed() const { return m_failed.load(); }
    // The exception that failed the job's thread (memory exhausted among
    // them), for its words; null when none did. Meaningful once IsRunning
    // is false.
    std::exception_ptr JobException() const { return m_exception; }
    // 2 when not running, else 1 when formatting, else 0; 3 whenever the
    // continue flag is clear.
    int ReportState() const;

    // Finishes this job's archive (closed once, on the first call) and writes
    // its bytes to `out`; nothing when the job built none or failed (a close
    // that fails marks the job failed). Call only when IsRunning is false.
    Common::OutputStream& GetCompleteReportContents(Common::OutputStream& out);

    // Adds one member to the open archive (storing a non-null `handle` as the
    // archive handle first), dated `time` (the current time when null), under
    // `name` or, when a member of that name is already stored, under the name
    // with "_2", "_3", ... put before its extension. Answers the name stored,
    // or the empty text when the archive is not open or the write failed (the
    // job then counts as failed).
    std::string AddDataStreamToCompleteReport(std::string const& name, long* time,
                                              Common::Compression::_ZipDataStream& data, void* handle);

    // Takes the next entry off a comma-separated list: `identifier` is the
    // text before the first comma (the whole list without one, and `more`
    // false). Text after the comma becomes the list; a comma at the end
    // clears `more` and leaves the list.
    static void LoopControllerList(bool& more, std::string& list, std::string& identifier);

    // The serial-output log files of the controller with that unique
    // identifier (searched below the API's root): the spool directory,
    // "slot." + its slot and that name + ".old". False (names untouched) when
    // no such device or it has no slot.
    static bool GetSOBLogLocation(std::string const& uniqueId, std::string& directory, std::string& fileName,
                                  std::string& oldFileName);
    // Reads directory + "/" + fileName through the platform: the whole file,
    // or, for one larger than SerialLogLimit bytes, a warning banner and its
    // last SerialLogTail bytes. `out` gets a new block (free it with
    // delete[]) and its length; untouched on false (no such file, not
    // readable, no memory).
    static bool ReadFileToMemory(std::string const& directory, std::string const& fileName,
                                 Common::Compression::_ZipDataStream& out);

    static constexpr unsigned long long SerialLogLimit = 536870912ull;
    static constexpr unsigned long long SerialLogTail = 131072ull;
    static constexpr char const SerialLogDirectory[] = "/var/spool/norvel/qvmon/registry/serial_output/";

protected:
    // The generation run and the rendering of its tree: the generator's. The
    // job calls them on its thread only; tests replace them to hold a job at
    // a chosen point.
    virtual bool RunGeneration(std::string const& identifiers, bool ris, bool ssd);
    virtual void Format(TVKSDL::EDiagOutputType type, Common::OutputStream& out);

private:
    struct JobBlock;
    static void GenerateReportThreadFunc(void* jobBlock);
    // Closes an archive nobody took and empties the image.
    void dropArchive();
    // The archive phase; false when the archive or a member failed.
    bool BuildArchive(std::string const& identifiers, bool ssd, long time);
    // A member read before its place in the archive: its name and bytes.
    using KeptMember = std::pair<std::string, std::string>;
    // Reads the controller's logs and appends the members they make, in
    // archive order, to `members`.
    void ReadControllerLogs(Common::shared_ptr<Core::Device> const& controller, std::string const& tag,
                            std::vector<KeptMember>& members);
    // Adds a member written by `write` as it is produced, and its checksum
    // line; false when it was not stored (the job then counts as failed).
    bool addMember(std::string const& name, std::function<void(Common::OutputStream&)> const& write, long time,
                   std::string& checksums);
    bool addMember(std::string const& name, std::string_view bytes, long time, std::string& checksums);
    // A member of deflated pieces stored as they are.
    bool addPieces(std::string const& name, DeflatedPieces const& pieces, long time, std::string& checksums);
    // A member holding one output of the report: the spooled report's
    // pieces, else Format's rendering.
    bool addOutput(std::string const& name, TVKSDL::EDiagOutputType type, long time, std::string& checksums);

    std::string m_detailText;
    std::string m_deviceText;
    int m_counterA = 0;
    int m_counterB = 0;
    int m_deviceIndex = 0;
    int m_deviceCount = 0;
    std::atomic<bool> m_running{false};
    // Set from the asynchronous start until the job thread's last step.
    std::atomic<bool> m_threadActive{false};
    std::atomic<bool> m_formatting{false};
    std::atomic<bool> m_continue{true};
    std::atomic<bool> m_failed{false};
    // Written by the job thread before it clears m_running.
    std::exception_ptr m_exception;
    Common::Compression::_ZipInMemoryFile m_image;
    void* m_archive = nullptr;
    ReportMemberNames m_memberNames;
};

// The checksum line of one member: name ":" size ":" Adler-32 ";" CR LF, both
// numbers as 8 upper-case hexadecimal digits (the size modulo 2^32).
std::string GetChecksumStringForFileStream(std::string const& name,
                                           Common::Compression::_ZipDataStream const& data);
// The same line for a member of `size` bytes and that Adler-32.
std::string ChecksumLine(std::string const& name, unsigned long long size, unsigned int checksum);

// The text of a controller's persistent event log: two lines per whole
// 188-byte record (a partial record at the end is dropped).
std::string PersistentEventLogText(std::string_view log);

} // namespace TVKSDL_PRIVATE
