#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/VisitorModRoot.h"
#include "sysmod/discovery/StorageAdapterDiscovery.h"

namespace Operations {

// One row of the controller model table: a model by its PCI ids.
struct ControllerModelRow {
    std::uint16_t pciVendorId;           // 0 only in the terminator row
    std::uint16_t pciSubsystemVendorId;
    std::uint16_t pciDeviceId;
    std::uint16_t pciSubsystemDeviceId;
    std::uint16_t reserved;              // 7 in every model row; read by nothing
    bool anySubsystemDevice;             // the row matches every subsystem device id
    char const* controllerName;          // an ATTR_VALUE_CONTROLLER_NAME_ text
    char const* firmwareFamily;          // an ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ text
    char const* oemId;                   // an ATTR_VALUE_CONTROLLER_OEM_ID_ text
};

// A model known by its PCI subsystem id alone (subsystem vendor id << 16 |
// subsystem device id); consulted only where the table has no answer.
struct SupplementaryModelRow {
    std::uint32_t subsystemId = 0;
    char const* controllerName = nullptr;
    char const* firmwareFamily = nullptr;
    char const* oemId = nullptr;
    // Whether the front end lists the model among the controllers it
    // supports (every model of the table is listed). Rows of one name agree.
    bool supported = true;
};

// The allowed-controller list on the root, and the controller model data
// with its lookups.
//
// Performed on the root, the operation replaces the process-wide mask type
// (ATTR_NAME_MASK_TYPE: allow-list or deny-list) and the list of controller
// model names (ATTR_NAME_CONTROLLER_NAME arguments) that isControllerEnabled
// consults. Discovery asks the static lookups to name a controller from its
// PCI ids and to judge its node and driver; the command layer's storage
// adapter filter receives the same answers through AllowedControllerQuestions,
// installed before main in every program that links the storage layer.
//
// Every static member may be called from any thread: the settings and the
// model maps are guarded by locks of this class.
class WriteAllowedControllerDiscovery : public Schema::VisitorModRoot,
                                        public Core::DeviceOperation,
                                        public Core::CapabilityPublisher {
public:
    WriteAllowedControllerDiscovery();
    ~WriteAllowedControllerDiscovery() override = default;

    using Core::VisitorDevice::visit;

    // Replaces both settings as a whole. Without an ATTR_NAME_MASK_TYPE
    // argument: ATTR_VALUE_STATUS_ARGUMENT_MISSING naming it, and both
    // settings stay as they were. Otherwise the mask type becomes the first
    // such argument's text, unchanged (an unknown text disables every
    // controller), and the list becomes the texts of the ATTR_NAME_CONTROLLER_NAME
    // arguments set with the absolute-set action (8), each once, in order;
    // success.
    Core::OperationReturn visit(Schema::ModRoot& root) override;

    // A new tree on every call: the mask-type class (DISABLED the default,
    // current unless the mask type is ENABLED; then ENABLED) and the
    // multiple-valued controller-name class with one instance per model of
    // the supplementary map (current when listed), then one per table row
    // (never current). The device is unused.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;

    std::string nameImpl() const override;
    int eTypeImpl() const override;

    // Whether discovery takes a controller of that model: listed under an
    // allow-list, not listed under a deny-list; false under any other mask
    // type. Exact comparison. True for every name before any perform.
    static bool isControllerEnabled(std::string const& controllerName);

    // The settings the last perform left: the mask type and the controller
    // model names in list order.
    static std::string maskType();
    static std::vector<std::string> controllerNames();

    // The model name of the first table row matching the ids (decimal texts:
    // subsystem vendor << 16 | subsystem device, vendor << 16 | device, read
    // as Conversion::toNumber reads them). False, `name` untouched, for an
    // empty subsystem id or when no row matches.
    static bool searchStaticTableForName(std::string const& subsystemId, std::string const& deviceId,
                                         std::string& name);

    // The firmware family of the first table row of that name. False,
    // `family` untouched, for an empty name or an unknown one.
    static bool searchStaticTableForFamily(std::string const& name, std::string& family);

    // The OEM id of the model: the first table row's, else the supplementary
    // map's (filled first when needed), else ATTR_VALUE_CONTROLLER_OEM_ID_VUZ.
    static std::string controllerNameToOEMIDString(std::string const& name);

    // The model name for the ids: the table's, else the supplementary map's
    // for the exact subsystem-id text (logged at level 8), else
    // ATTR_VALUE_CONTROLLER_NAME_GENERIC while generic-controller support is
    // on, else "". Fills the supplementary maps on first use; once they are
    // filled, two empty texts answer "" at once.
    static std::string controllerIDTostring(std::string const& subsystemId, std::string const& deviceId);

    // The model's firmware family: the table's, else the supplementary
    // map's, else GRUNVEL for ATTR_VALUE_CONTROLLER_NAME_GENERIC_GRUNVEL, else
    // ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN.
    static std::string controllerNameToFamilyString(std::string const& name);

    // The node path contains "/dev/bsg/" and the model is not of the GRUNVEL
    // family (only those may be driven through a bsg node).
    static bool isControllerNodeDisallowedBSG(std::string const& name, std::string const& node);

    // A GRUNVEL-family model found bound to the aacraid driver (mode 2).
    static bool isControllerDriverMismatch(std::string const& name,
                                           Interface::SysMod::Discovery::EnStorageAdapterType const& type);

    // The compiled model data: the table, ended by a row whose vendor id is 0,
    // and the supplementary rows.
    static ControllerModelRow const staticControllerMap[];
    static SupplementaryModelRow const supplementaryControllerModels[];
    static std::size_t const supplementaryControllerModelCount;

    // Makes the lookups use other model data (null restores the compiled
    // data) and empties the supplementary maps so the next lookup fills them
    // anew. For tests; call while no lookup runs.
    static void useModelData(ControllerModelRow const* table, SupplementaryModelRow const* rows, std::size_t count);

private:
    // The model names of the supplementary id map in ascending order of
    // their subsystem-id texts, after making sure the maps are filled.
    static std::vector<std::string> supplementaryModelNames();
    // The table rows in use (the compiled table unless replaced).
    static ControllerModelRow const* modelTable();
};

} // namespace Operations
