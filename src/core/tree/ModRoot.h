#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "common/streams/OutputStream.h"

#include "common/containers/CloneableInherit.h"
#include "common/containers/SharedPtr.h"
#include "core/attributes/AttributeSource.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/operations/VisitorModRoot.h"
#include "core/tree/DeviceComposite.h"

namespace Schema {

// The root of a device tree, of type ATTR_VALUE_TYPE_MOD_ROOT. Its identity is
// "MR:<n>", n counting the roots constructed in the process from 0; a copy
// keeps the identity of its source. It carries ATTR_NAME_TYPE,
// ATTR_NAME_UNIQUE_ID and ATTR_NAME_MIRTMOD_VERSION ("6.15.11.0 2022-11-01").
//
// A root hands out owning handles to itself (getDevicePtr). Make roots with
// `new` only: the first handle taken becomes the root's first owner, and the
// root goes when its last handle does.
class ModRoot : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, ModRoot>,
                public DeviceOperationRegistry<ModRoot>,
                public std::enable_shared_from_this<ModRoot> {
public:
    ModRoot();

    // Same identity and attributes; no children, no parent, a self handle of
    // its own.
    ModRoot(ModRoot const& other);

    ~ModRoot() override = default;

    // An owning handle to this root, sharing the count of every other handle
    // to it; empty once the root is being destroyed. No lock.
    DevicePtr getDevicePtr() const override;

    // The identity text, "MR:<n>".
    std::string toStringImpl() const override;

    // A copy of this root, returned through the copy's getDevicePtr (the caller
    // holds the only handle).
    DevicePtr cloneImpl() const override;

    // True only for another ModRoot with the same identity.
    bool operator==(Core::Device const& other) const override;

    // Dispatches to VisitorModRoot, otherwise
    // ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE.
    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

    // The operation dump: re-enumerates the whole tree (results discarded),
    // then lists, after a date and version header, every server, array
    // controller, failed array controller and host bus adapter (in that
    // order, each as the downward search finds it) with every device below
    // it: readable attributes, the operations offered with their argument
    // descriptions (values of password arguments masked), the operations
    // refused with their reasons, and the associations. Written to `out`
    // device by device as it is made, so the
    // whole text is never held; nothing fails (missing attributes read as
    // empty texts). Every text a device or the system gave is cleaned
    // (Common::CleanText). The listing itself is made under the tree's lock.
    // `records` holds, by unique identifier, the failure records the
    // report's sections show of each device the report shows: its block
    // lists those in place of its own record attributes
    // (IsFailureRecordName), among its other attributes.
    using DeviceRecords = Common::map<std::string, Core::AttributeSource>;
    void DumpOperations(Common::OutputStream& out, DeviceRecords const* records = nullptr);
    // The same dump as one text.
    std::string DumpOperations();

    // One server section per device, written to `out`.
    void DumpServer(Common::list<DevicePtr>& servers, Common::OutputStream& out);
    // One controller section per device, written to `out`.
    void DumpListItems(Common::list<DevicePtr>& controllers, Common::OutputStream& out);
    // The block of one device and, recursively, of everything below it; name
    // and slot are the section's, kind the word that introduces children.
    void PrintAttributes(DevicePtr device, std::string const& name, std::string const& slot, std::string kind,
                         Common::OutputStream& out);
    // The supported and unsupported operations of the device under `header`;
    // nothing for a device with neither.
    void DumpOperationsAvailAndNot(DevicePtr device, std::string& header, Common::OutputStream& out);

private:
    std::string m_identity;
    // The records of the dump being written (DumpOperations); null otherwise.
    DeviceRecords const* m_records = nullptr;
};

// Text helpers of the operation dump.

// Whether an attribute is a failure record, as the operation dump lists a
// failed read's record: a name "ATTR_NAME_<...>_FAILURE".
inline constexpr std::string_view FAILURE_RECORD_PREFIX = "ATTR_NAME_";
inline constexpr std::string_view FAILURE_RECORD_SUFFIX = "_FAILURE";
bool IsFailureRecordName(std::string_view name);

// Replaces every occurrence of `find` in `text` (from offset `from` on) by
// `replacement`, left to right; inserted text is not searched again. An
// empty `find` does nothing.
void NSPReplace(std::string& text, std::string const& find, std::string const& replacement,
                std::string::size_type from = 0);

// Escapes & < > " ' / % | for HTML, in place (the ampersand first).
void EscapeHTML(std::string& text);

// An identifier as words: "_" becomes a blank, the first character upper
// case, each word's first letter kept and the rest lower case; the text ends
// at the first character that is not printable.
std::string readableText(std::string const& text);

// The operation name without "OPERATION_", as words.
void TranslateOperation(std::string const& operation, std::string& readable);

// The attribute name without "ATTR_NAME_", as words; the value cleaned
// (Common::CleanText) and HTML-escaped, and, when it carries the name's own value prefix ("ATTR_NAME_X" ->
// "ATTR_VALUE_X_"), without it and as words.
void TranslateAttribute(std::string const& name, std::string const& value, std::string& readableName,
                        std::string& readableValue);

} // namespace Schema
