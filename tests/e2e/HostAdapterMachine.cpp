/*
 * Parses a machine description, clones the first adapter's disks in rotation with identities
 * derived from each copy's index, and serialises a new one-adapter machine as JSON text.
 */
#include "e2e/HostAdapterMachine.h"

#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

namespace E2e {

std::string BlockName(unsigned index)
{
    std::string letters;
    // Bijective base 26, last letter first: there is no zero digit, hence the minus one. Index 26
    // gives left 27, letter a, then left 1, letter a: sdaa.
    for (unsigned left = index + 1; left > 0; left = (left - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('a' + (left - 1) % 26));
    }
    return "sd" + letters;
}

std::string HostAdapterMachine(const std::string& source, unsigned disks, bool csmi, std::string& error)
{
    using Json = nlohmann::json;
    // With exceptions off, malformed text yields a discarded value, which the is_object test below
    // rejects.
    const Json described = Json::parse(source, nullptr, false);
    if (!described.is_object() || !described.contains("hostAdapters") || !described["hostAdapters"].is_array() ||
        described["hostAdapters"].empty() || !described["hostAdapters"][0].contains("disks") ||
        !described["hostAdapters"][0]["disks"].is_array() || described["hostAdapters"][0]["disks"].empty()) {
        error = "no host adapter with disks to repeat";
        return "";
    }
    Json adapter = described["hostAdapters"][0];
    const Json originals = adapter["disks"];
    Json copies = Json::array();
    for (unsigned index = 0; index < disks; ++index) {
        // Wraps round: with 3 originals, index 4 copies the second. The check above rules out a
        // zero divisor.
        Json disk = originals[index % originals.size()];
        std::string serial = disk.value("serial", std::string("DISK"));
        // Strips trailing digits only; an all-digit serial becomes empty, since npos + 1 wraps to
        // 0.
        serial.erase(serial.find_last_not_of("0123456789") + 1);
        char number[16];
        std::snprintf(number, sizeof number, "%06u", index);
        disk["serial"] = serial + number;
        disk["block"] = BlockName(index);
        disk["target"] = index;
        copies.push_back(std::move(disk));
    }
    adapter["disks"] = std::move(copies);
    adapter["csmi"] = csmi;
    Json machine = Json::object();
    machine["comment"] = "A SAS host adapter with " + std::to_string(disks) + " disks, made from hostadapters.json.";
    machine["hostAdapters"] = Json::array({std::move(adapter)});
    return machine.dump();
}

}  // namespace E2e
