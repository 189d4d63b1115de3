#pragma once

// Fixtures of the report job and archive tests: a job whose generation run
// and outputs a test scripts (so it can hold the job at a chosen point), a
// gate to hold it there, and the wait for a job's end.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/streams/OutputStreamToBuffer.h"
#include "sdl/job/SDReportHelper.h"
#include "sdl/report/Property.h"

namespace JobTest {

// Closed until opened; waiting on a closed gate blocks (at most ten seconds,
// so a broken test fails instead of hanging).
class Gate {
public:
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// A job whose run and outputs the test gives. Without a script the run makes
// one progress call and answers it, and each output is "<type>-output". Each
// run starts, as a generation does, on a new report root without a spool, so
// that the outputs are the job's own and not those of the report an earlier
// test generated.
class ScriptedJob : public TVKSDL_PRIVATE::SDReportHelper {
public:
    using Run = std::function<bool(ScriptedJob&, std::string const&)>;
    using Output = std::function<std::string(TVKSDL::EDiagOutputType)>;

    Run run;
    Output output;
    std::vector<std::string> runs; // the identifier list of each run

    // Progress with the values a generator would pass.
    bool progress(int index, int count, std::string const& detail = "device")
    {
        return ProgressReportingCallback(1, index, count, "controller", index, count, detail);
    }

protected:
    bool RunGeneration(std::string const& identifiers, bool, bool ssd) override
    {
        TVKSDL_PRIVATE::PropertyFactory::pRoot(ssd ? "SSDWearGaugeReport" : "KVRReport");
        runs.push_back(identifiers);
        return run ? run(*this, identifiers) : progress(0, 0);
    }
    void Format(TVKSDL::EDiagOutputType type, Common::OutputStream& out) override
    {
        std::string const text = output ? output(type) : std::to_string(static_cast<int>(type)) + "-output";
        out.Accept(text.data(), text.size());
    }
};

// Waits until the job no longer runs (at most ten seconds).
inline bool waitForEnd(TVKSDL_PRIVATE::SDReportHelper const& job)
{
    for (int i = 0; i < 2000 && job.IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !job.IsRunning();
}

// The bytes GetCompleteReportContents writes.
inline std::string archiveOf(TVKSDL_PRIVATE::SDReportHelper& job)
{
    Common::OutputStreamToBuffer out;
    job.GetCompleteReportContents(out);
    return out.buffer();
}

// Opens the gate when the job's completion callback runs.
inline void openGate(void* gate)
{
    static_cast<Gate*>(gate)->open();
}

} // namespace JobTest
