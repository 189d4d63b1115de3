#pragma once

#include "common/containers/List.h"
#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

// Owner searches shared by identities, filters and operations. Each works on
// type attributes only (a device is an array controller because its
// ATTR_NAME_TYPE says so) and through the core's device search: the start
// device is tested first, devices marked deleted are neither matched nor
// passed through. Nothing found is an empty pointer or an empty list; an
// empty or deleted start device finds nothing. No lock of their own: each
// device access takes that device's (tree) lock.

// The storage system at or above the device: an array controller anywhere on
// the parent chain, else a host bus adapter, else a failed array controller.
Common::shared_ptr<Core::Device> storageSystemFinder(Common::shared_ptr<Core::Device> device);

// The array controller at or above the device, else the failed array
// controller; never a host bus adapter.
Common::shared_ptr<Core::Device> arrayControllerFinder(Common::shared_ptr<Core::Device> device);

// The first array controller at or below the device (the device itself
// first, then its subtree depth first); never a failed array controller.
Common::shared_ptr<Core::Device> arrayControllerBelowFinder(Common::shared_ptr<Core::Device> device);

// Every logical drive at or below the device, in pre-order with children in
// stored order.
Common::list<Common::shared_ptr<Core::Device>> logicalDriveFinder(Common::shared_ptr<Core::Device> device);

// Every array at or below the device, in the same order.
Common::list<Common::shared_ptr<Core::Device>> arrayFinder(Common::shared_ptr<Core::Device> device);

// Every physical drive (behind an array controller) at or below the device,
// in the same order.
Common::list<Common::shared_ptr<Core::Device>> physicalDriveFinder(Common::shared_ptr<Core::Device> device);

// The first logical drive, in walk order below the drive's storage system,
// whose ATTR_NAME_SIGNATURE text equals the drive's ATTR_NAME_SIGNATURE_OTHER
// (it may be the drive itself). Empty when the drive lacks either signature
// or has no storage system above it.
Common::shared_ptr<Core::Device> mirrorPeerLogicalDriveFinder(Common::shared_ptr<Core::Device> logicalDrive);
