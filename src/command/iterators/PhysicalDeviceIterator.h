#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "common/containers/List.h"
#include "common/containers/Map.h"

class ConcreteSCSIDevice;

// The physical devices behind one controller as handles, grouped by device
// kind (0 drives, 1 tape drives, 5 expanders, 6 SEP, 7 external array
// controllers) in discovery order. Filled by the constructor through the
// command cache. The combined list and the lookup by Device Index are built
// from the groups on first use.
class PhysicalDeviceIterator {
public:
    using DeviceList = Common::list<std::string>;
    using DeviceTypeMap = Common::map<std::uint16_t, DeviceList>;

    explicit PhysicalDeviceIterator(const ConcreteSCSIDevice& controller);

    // Every handle, kind by kind in ascending kind order. begin builds the
    // combined list once (again while it is empty or after a group grew);
    // end does not.
    DeviceList::iterator begin();
    DeviceList::iterator end() { return m_devices.end(); }
    // The handles of one kind; a kind not present gets an empty group.
    DeviceList::iterator begin(std::uint8_t deviceType) { return m_devicesByType[deviceType].begin(); }
    DeviceList::iterator end(std::uint8_t deviceType) { return m_devicesByType[deviceType].end(); }
    // The number of handles of one kind; 0, and no group added, when absent.
    std::size_t size(std::uint8_t deviceType) const;

    // The handle whose Device Index (field 19, read as a decimal number, an
    // empty field as 0) is `index`; the later one in the combined list when
    // two share it; the empty text when none.
    std::string find(std::uint16_t index);

    // Asks discovery for the one device with that index behind the
    // controller, appends its handle to its kind's group when found, and
    // returns find(index) over the refreshed lists.
    std::string GetDeviceInfo(const ConcreteSCSIDevice& controller, std::uint16_t index, std::uint8_t deviceType);

    // The handle readers of the system layer, unchanged.
    static std::string getSasAddress(const std::string& handle);
    static void getSasAddress(const std::string& handle, std::uint8_t* address);
    static std::string getParentSasAddress(const std::string& handle);
    static std::uint8_t getPhyIdentifier(const std::string& handle);
    static std::uint8_t getParentPhyIdentifier(const std::string& handle);
    static std::uint8_t getDeviceType(const std::string& handle);

private:
    void BuildCombinedList();
    // Adds a handle of that kind to the lookup by Device Index.
    void Index(const std::string& handle, std::uint16_t deviceType);

    DeviceTypeMap m_devicesByType;
    DeviceList m_devices;
    bool m_combinedStale = false;  // a group grew since the combined list was built
    // By Device Index: the kind and handle of the later one.
    Common::map<std::uint16_t, std::pair<std::uint16_t, std::string>> m_devicesByIndex;
    bool m_indexed = false;
};
