#pragma once

// A machine of one SAS host adapter with as many disks as asked, made from
// the first host adapter of a machine description (hostadapters.json): its
// disks repeated in turn, each copy with a block name, a target and a
// serial number of its own (the original's letters and the copy's number in
// six digits), the adapter plain or reached through its CSMI interface; no
// NVMe drive. What a server with a few disk shelves holds, for the
// benchmark and the end-to-end tests.

#include <string>

namespace E2e {

// The name Linux gives the block device of the disk of that index (from
// 0): sda to sdz, then sdaa to sdzz, then sdaaa.
std::string BlockName(unsigned index);

// The machine's description; empty, with `error`, when `source` holds no
// host adapter with disks.
std::string HostAdapterMachine(const std::string& source, unsigned disks, bool csmi, std::string& error);

}  // namespace E2e
