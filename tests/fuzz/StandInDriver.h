#pragma once

// The stand-in driver of the pass-through and discovery harnesses: a
// simulated device that answers every driver request the system sends (SG_IO
// version 3 and 4, the RAID driver's records and small requests, CSMI,
// aacraid, NVMe admin, the block-device requests) with whatever the fuzzer's
// input says, as a kernel would: any status and any count, and bytes only
// inside the areas the request states. It reads every byte the request says
// it sends, so a request that states more than its buffer holds is caught.
//
// Script of one request (Fuzz::Input): an outcome byte, then one chunk per
// area the request lets the driver write, in a fixed order per request.
// Outcome: low three bits 6 or 7 fail the call with an errno of a short
// table (EAGAIN and EBUSY among them, which the system retries); any other
// value succeeds, and for the NVMe command a 16-bit status follows.
//
// The Recorder passes each request on to one of the project's own simulated
// devices and writes its answer in the same form: the seeds.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "sim/platform/Device.h"
#include "MemoryPlatform.h"

namespace Fuzz {

// A part of a request: a field of its record or a buffer it points to.
struct Area {
    std::uint8_t* at = nullptr;
    std::size_t size = 0;
};

// The areas of one request, in order, held in place: a request names at
// most a dozen, and every request the system sends is described.
class Areas {
public:
    void push_back(Area area)
    {
        if (m_count == CAPACITY) {
            std::abort();  // a request described with more areas than room for them
        }
        m_areas[m_count++] = area;
    }
    void clear() { m_count = 0; }
    bool empty() const { return m_count == 0; }
    std::size_t size() const { return m_count; }
    const Area* begin() const { return m_areas; }
    const Area* end() const { return m_areas + m_count; }

private:
    static constexpr std::size_t CAPACITY = 16;
    Area m_areas[CAPACITY];
    std::size_t m_count = 0;
};

// What a driver may write in answer to a request, and what it reads.
struct Exchange {
    bool known = false;           // a request the stand-in knows
    bool nvme = false;            // the result is an NVMe status
    bool badAddress = false;      // a stated buffer without an address
    Areas written;                // in script order
    Areas read;
};

Exchange Describe(std::uint32_t request, void* argument);

// Brings the counts the kernel itself bounds (sense and residual counts of
// SG_IO) back inside the sizes the request states.
void Bound(std::uint32_t request, void* argument);

class StandInDriver : public Sim::Device {
public:
    // The input the next requests take their answers from (null: every
    // request succeeds and writes nothing). The requests recorded so far
    // are forgotten, so a long run does not grow.
    void Script(Input* input)
    {
        m_input = input;
        ClearRecords();
    }
    // At most `bytes` of each chunk reach their area (the rest of the chunk
    // is still taken, so the script's layout stays the same); a dump's cost
    // grows with the non-zero bytes of its replies. 0: no limit.
    void Cap(std::size_t bytes) { m_cap = bytes; }
    // Requests answered since the count was last taken.
    std::size_t TakeCount()
    {
        const std::size_t count = m_count;
        m_count = 0;
        return count;
    }

protected:
    int Answer(std::uint32_t request, void* argument) override;

private:
    Input* m_input = nullptr;
    std::size_t m_count = 0;
    std::size_t m_cap = 0;
};

// The dump harnesses' first input byte: its low four bits pick what the
// input drives, its high four bits all set let every reply byte through
// (StandInDriver::Cap otherwise).
constexpr std::uint8_t WHOLE_REPLIES = 0xF0;
inline bool WholeReplies(std::uint8_t selector)
{
    return (selector & WHOLE_REPLIES) == WHOLE_REPLIES;
}
// A seed of such a harness made with whole replies, and its copy with the
// replies cut: most inputs are cut, and their mutations start from both.
inline void AddBothForms(std::vector<std::string>& seeds, std::string seed)
{
    seeds.push_back(seed);
    if (!seed.empty()) {
        seed[0] = static_cast<char>(seed[0] & ~WHOLE_REPLIES);
    }
    seeds.push_back(std::move(seed));
}

class Recorder : public Sim::Device {
public:
    Recorder(std::shared_ptr<Sim::Device> device, Seed& seed) : m_device(std::move(device)), m_seed(seed) {}

protected:
    int Answer(std::uint32_t request, void* argument) override;

private:
    std::shared_ptr<Sim::Device> m_device;
    Seed& m_seed;
};

// Replaces a file of the fixed tree (FixedTree) with `bytes`.
void Rewrite(const std::string& path, const std::string& bytes);

// The device nodes of a harness's fixed tree: while fuzzing every one leads
// to the one stand-in driver; while a seed is made each leads to one of the
// project's own simulated devices through a recorder.
class Nodes {
public:
    StandInDriver& Driver() { return *m_driver; }
    // The node at `path` of the fixed tree leads to the stand-in driver.
    void Add(const std::string& path);
    // A device number (of a node the program makes itself) leading to the
    // stand-in driver, known as `label`.
    void AddNumber(const std::string& label, dev_t number);
    // `path` (or label) leads to `device`; its answers are appended to `seed`.
    void Record(const std::string& path, std::shared_ptr<Sim::Device> device, Seed& seed);
    // Every node back to the stand-in, its script cleared.
    void Reset();
    // A seed: `run` takes its choices from `prefix` while the nodes given
    // to Record append their answers to `recording`; then every node goes
    // back to the stand-in. Returns the prefix followed by the recording.
    std::string Recorded(const Seed& prefix, const Seed& recording, const std::function<void(Input&)>& run);

private:
    std::shared_ptr<StandInDriver> m_driver = std::make_shared<StandInDriver>();
    std::vector<std::pair<std::string, dev_t>> m_nodes;
};

}  // namespace Fuzz
