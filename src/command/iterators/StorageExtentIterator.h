#pragma once

#include <cstddef>
#include <string>

#include "common/containers/List.h"
#include "sysmod/discovery/StorageExtents.h"

// The extents (whole disk or partitions in use) of one volume, filled once
// by the constructor from extent discovery, without the command cache.
class StorageExtentIterator {
public:
    using ExtentList = Common::list<Interface::SysMod::Discovery::StorageExtentInfo>;

    explicit StorageExtentIterator(std::string volumeHandle);

    ExtentList::const_iterator beginExtent() const { return m_extents.begin(); }
    ExtentList::const_iterator endExtent() const { return m_extents.end(); }
    // The number of extent records; 0 when there are none.
    std::size_t size() const { return m_extents.size(); }

private:
    ExtentList m_extents;
};
