#pragma once

#include <string>

namespace Core {
namespace SysMod {

// What the kernel shows of an NVMe controller in its sysfs folder (the
// "device" of a namespace's block device): serial number, model and
// firmware revision, each its file's first line, control characters made
// blanks, without surrounding blanks; empty where a file is missing.
struct NvmeControllerText {
    std::string serialNumber;
    std::string model;
    std::string firmwareRevision;
};

// From the namespace's block device folder (a volume's Device Base ID).
NvmeControllerText ReadNvmeControllerText(const std::string& namespaceFolder);

}  // namespace SysMod
}  // namespace Core
