// The operation dump of the root: a plain-text listing of the controllers
// and host bus adapters of the tree, for support engineers.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/streams/OutputStream.h"
#include "common/text/CleanText.h"
#include "common/text/Concat.h"
#include "common/threads/ScopedMutexLock.h"
#include "common/time/Time.h"
#include "core/MIRTMod.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/FilterReturn.h"
#include "core/tree/DeviceFinder.h"
#include "core/tree/ModRoot.h"
#include "core/tree/ReenumeratePredicate.h"

namespace Schema {

namespace {

namespace MIRT = Interface::MIRTMod;

// Attributes the dump reads of servers, controllers and adapters.
char const ATTR_NAME_PRODUCT_NAME[] = "ATTR_NAME_PRODUCT_NAME";
char const ATTR_NAME_MARKETING_NAME[] = "ATTR_NAME_MARKETING_NAME";
char const ATTR_NAME_SLOT[] = "ATTR_NAME_SLOT";
char const ATTR_VALUE_TYPE_SERVER[] = "ATTR_VALUE_TYPE_SERVER";
char const ATTR_VALUE_TYPE_ARRAY_CONTROLLER[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
char const ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER[] = "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER";
char const ATTR_VALUE_TYPE_HBA[] = "ATTR_VALUE_TYPE_HBA";

// Shown in place of the values of password arguments.
char const MASKED_VALUE[] = "********";

// The local time as the C library's ctime writes it, 24 characters and a
// line feed ("Wed Dec 16 10:11:34 2026\n"), from a reentrant conversion.
std::string ctimeText(Common::time const& now)
{
    static char const* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static char const* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm const& local = now.localTime();
    char text[64];
    // The double remainder keeps the index inside the table even for a negative field: -1 gives
    // (-1 + 7) % 7 = 6. The day is padded to three places, so the 5th follows the month after two
    // blanks.
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", days[((local.tm_wday % 7) + 7) % 7],
                  months[((local.tm_mon % 12) + 12) % 12], local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, local.tm_year + 1900);
    return text;
}

std::string versionText()
{
    char text[128];
    // Each number is cut to its low byte, so a part of 256 would print as 0.
    std::snprintf(text, sizeof text, "%u.%u.%u.%u-%s %s", MIRT::VersionMajor() & 0xFFu, MIRT::VersionMinor() & 0xFFu,
                  MIRT::VersionBuild() & 0xFFu, MIRT::VersionInternal() & 0xFFu, MIRT::SCMRevision(),
                  MIRT::BuildDate());
    return text;
}

Common::list<Core::Device::DevicePtr> devicesOfType(Core::Device::DevicePtr const& root, char const* type)
{
    Common::list<Core::Device::DevicePtr> found;
    Core::DeviceFinder finder(root);
    finder.AddAttribute(Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue(type)));
    // The search goes down from the root, so devices at any depth are found, and the order found
    // is the order in which the sections are printed.
    finder.find(found, Core::DeviceFinder::DOWN);
    return found;
}

// Makes every instance of a password argument below `node` show
// MASKED_VALUE instead of its value.
void maskPasswords(Core::Capability& node)
{
    namespace Caps = MIRT::Capability;
    // The class node says that the argument is a password, while the value sits in its instance
    // children, so the test is made on the parent and the masking on the children.
    bool const password = node.type() == Caps::ATTR_NAME_CAPABILITY_CLASS &&
                          node.getValueFor(Caps::ATTR_NAME_INSTANCE_TYPE) == Caps::ATTR_VALUE_INSTANCE_TYPE_PASSWORD;
    std::string const argument = node.getValueFor(Caps::ATTR_NAME_ATTRIBUTE_NAME);
    for (auto it = node.beginChild(); it != node.endChild(); ++it) {
        Core::Capability& child = **it;
        if (password && child.type() == Caps::ATTR_NAME_CAPABILITY_INSTANCE) {
            // The value may be kept under the argument's own name or under the instance name, so
            // both are covered.
            for (char const* name : {argument.c_str(), Caps::ATTR_NAME_CAPABILITY_INSTANCE}) {
                // Tested first so that masking does not give a child an attribute it did not have,
                // which would then show in the listing.
                if (child.hasAttribute(name)) {
                    child.Receive(Core::Attribute(name, Core::AttributeValue(MASKED_VALUE)));
                }
            }
        }
        // Goes on below masked children too; each level works out for itself whether it is a
        // password class.
        maskPasswords(child);
    }
}

// Whether a password argument lies at or below `node`.
bool holdsPassword(Core::Capability const& node)
{
    namespace Caps = MIRT::Capability;
    // Must stay the same test as in maskPasswords: a password argument missed here would be
    // printed from the original tree with its value in clear.
    if (node.type() == Caps::ATTR_NAME_CAPABILITY_CLASS &&
        node.getValueFor(Caps::ATTR_NAME_INSTANCE_TYPE) == Caps::ATTR_VALUE_INSTANCE_TYPE_PASSWORD) {
        return true;
    }
    for (auto it = node.beginChild(); it != node.endChild(); ++it) {
        if (holdsPassword(**it)) {
            return true;
        }
    }
    return false;
}

// Appends the argument tree of an operation (Capability::getCapsTree(3)).
void appendCapabilityText(std::string& text, Common::shared_ptr<Core::Capability> const& capability)
{
    // Adding nothing is a signal too: the caller then takes back the dotted line it wrote ahead of
    // the tree.
    if (!capability) {
        return;
    }
    // Only a tree with a password is copied to be masked.
    if (!holdsPassword(*capability)) {
        capability->appendCapsTree(text, 3);
        return;
    }
    // Masking changes attributes in place, so it is done on a clone; on the operation's own tree
    // the mask would replace the real values.
    Common::shared_ptr<Core::Capability> const copy = capability->clone();
    maskPasswords(*copy);
    copy->appendCapsTree(text, 3);
}

// The forms of one attribute name the dump needs: the name as words and the
// prefix its own values carry ("ATTR_NAME_X" -> "ATTR_VALUE_X_"). The set of
// names is small and fixed, so each is worked out once per thread.
struct AttributeNameForms {
    std::string readableName;
    std::string valuePrefix;
};

AttributeNameForms const& nameForms(std::string const& name)
{
    // References to elements of an unordered_map survive later insertions and nothing is erased
    // here, so callers may keep the result while they look up more names. One map per thread needs
    // no lock.
    thread_local std::unordered_map<std::string, AttributeNameForms> cache;
    auto const found = cache.find(name);
    if (found != cache.end()) {
        return found->second;
    }
    AttributeNameForms forms;
    std::string bareName = name;
    NSPReplace(bareName, "ATTR_NAME_", "");
    forms.readableName = readableText(bareName);
    // For "ATTR_NAME_SLOT" the bare name "SLOT" reads "Slot", and "ATTR_NAME_SLOT_" turns into the
    // prefix "ATTR_VALUE_SLOT_". The trailing underscore stops the prefix from matching a longer
    // word such as "ATTR_VALUE_SLOTS".
    forms.valuePrefix = name + "_";
    NSPReplace(forms.valuePrefix, "ATTR_NAME_", "ATTR_VALUE_");
    return cache.emplace(name, std::move(forms)).first->second;
}

// Collects what is written, for the text form of the dump and for a
// device's own block.
struct TextSink : Common::OutputStream {
    std::string text;
    void Accept(char const* data, unsigned long const& length) override { text.append(data, length); }
};

void write(Common::OutputStream& out, std::string_view text)
{
    // An empty text does not reach the stream, so callers can pass whatever they built without a
    // test.
    if (!text.empty()) {
        out.Accept(text.data(), text.size());
    }
}

// Appends `text` with & < > " ' / % | escaped for HTML (the ampersand's own
// escape holds no character escaped again).
void appendEscapedHTML(std::string& out, std::string_view text)
{
    // Offset of the first character not yet copied. For "a<b" the first round appends "a" and
    // "&lt;" and sets it to 2; the second finds no special character, appends "b" and returns.
    std::size_t done = 0;
    for (;;) {
        std::size_t const special = text.find_first_of("&<>\"'/%|", done);
        out.append(text.substr(done, special == std::string_view::npos ? std::string_view::npos : special - done));
        if (special == std::string_view::npos) {
            return;
        }
        switch (text[special]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#x27;"; break;
        case '/': out += "&#x2F;"; break;
        case '%': out += "&#x25;"; break;
        // Stands for '|', the one character of the search set without a case. A character added to
        // that set needs its own case, or it would come out as this escape.
        default: out += "&#x7C;"; break;
        }
        done = special + 1;
    }
}

// Turns text[start..] into its readableText form in place (it never grows).
void makeReadableFrom(std::string& text, std::string::size_type start)
{
    // "RAID_LEVEL" becomes "Raid Level", but "raid_level" becomes "Raid level": the first letter
    // is raised, while later words keep the case of their first letter.
    std::replace(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), '_', ' ');
    // Nothing was appended after start, so there is no first character to change.
    if (text.size() == start) {
        return;
    }
    // The cast to unsigned char is needed because toupper and the other character functions are
    // undefined for negative values, which a plain char may hold.
    text[start] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[start])));
    std::string::size_type i = start + 1;
    for (; i < text.size(); ++i) {
        unsigned char const c = static_cast<unsigned char>(text[i]);
        if (!std::isprint(c)) {
            break;
        }
        // Changing a letter's case never makes or unmakes a blank, so the
        // character before, already done, still tells a word's start.
        if (text[i - 1] != ' ') {
            text[i] = static_cast<char>(std::tolower(c));
        }
    }
    // Drops the character that stopped the loop and all that follows; after a full pass i equals
    // the size and nothing is cut.
    text.resize(i);
}

// Appends the value cleaned and HTML-escaped, and as words without the
// name's value prefix when it carries it.
void appendTranslatedValue(std::string& out, AttributeNameForms const& forms, std::string_view value)
{
    // The text before this offset belongs to earlier output, so the search, the replacement and
    // the rewording all begin here.
    std::string::size_type const start = out.size();
    std::string cleaned;
    appendEscapedHTML(out, Common::CleanTextView(value, cleaned));
    std::string const& prefix = forms.valuePrefix;
    // The prefix is looked for anywhere in the value, not just at its start. With the name
    // ATTR_NAME_STATUS, "ATTR_VALUE_STATUS_NOT_OK" loses the prefix and reads "Not Ok", while
    // "NOT_OK" has no prefix and stays as it is.
    std::string::size_type const position = out.find(prefix, start);
    if (position == std::string::npos) {
        return;
    }
    NSPReplace(out, prefix, std::string(), position);
    makeReadableFrom(out, start);
}

// Appends the readable form of one attribute value; a list value is each
// element's readable form, joined with ", ".
void appendReadableValue(std::string& out, AttributeNameForms const& forms, Core::AttributeValue const& value)
{
    std::string scratch;
    // Each element is translated by itself, so the prefix is removed and the words formed per
    // element. An empty list adds nothing.
    if (auto const* elements = value.value.getIf<Common::list<Core::AttributeValue>>()) {
        bool first = true;
        for (auto it = elements->begin(); it != elements->end(); ++it) {
            if (!first) {
                out += ", ";
            }
            appendTranslatedValue(out, forms, it->text(scratch));
            first = false;
        }
        return;
    }
    appendTranslatedValue(out, forms, value.text(scratch));
}

// The readable form of an operation name. Operation names are few and
// fixed: each is worked out once per thread (the answer stays valid for the
// thread's life).
std::string const& translatedOperation(std::string const& operation)
{
    thread_local std::unordered_map<std::string, std::string> cache;
    auto found = cache.find(operation);
    if (found == cache.end()) {
        std::string name = operation;
        // "OPERATION_READ_CACHE" is stored as "Read Cache"; a name without the marker is just
        // turned into words.
        NSPReplace(name, "OPERATION_", "");
        found = cache.emplace(operation, readableText(name)).first;
    }
    return found->second;
}

// Appends the supported and unsupported operations of the device under
// `header` (ModRoot::DumpOperationsAvailAndNot).
void appendOperationsAvailAndNot(Core::Device::DevicePtr const& device, std::string const& header, std::string& text)
{
    std::string const type = device->getValueFor(MIRT::Device::ATTR_NAME_TYPE);
    // The heading depends on there being an operation, so a device that offers none shows no empty
    // section.
    if (device->beginOperation() != device->endOperation()) {
        Common::Append(text, {"\n\t", header, type, " Supported Operations\n\t"});
        text.append(50, '-');
        text += '\n';
        std::vector<std::string> names;
        for (auto it = device->beginOperation(); it != device->endOperation(); ++it) {
            names.push_back((*it)->name());
        }
        // Sorted by the raw names, so the listing does not depend on the order in which operations
        // were registered.
        std::sort(names.begin(), names.end());
        for (std::string const& operationName : names) {
            text += "\t\t";
            text += translatedOperation(operationName);
            text += '\n';
            // The handle is fetched again by name, since the sort kept names alone. When the
            // lookup gives nothing, the name line stands without arguments.
            Core::Device::OperationPtr const operation = device->getOperation(operationName);
            if (!operation) {
                continue;
            }
            // The dotted line comes only before a tree with something in it.
            std::string::size_type const mark = text.size();
            // Written ahead of the tree and taken back if the tree adds nothing: the resize to
            // mark then removes two tabs, 63 dots and the line feed, 66 characters in all.
            text += "\t\t";
            text.append(63, '.');
            text += '\n';
            std::string::size_type const body = text.size();
            appendCapabilityText(text, operation->getCapabilityPtr(device));
            if (text.size() == body) {
                text.resize(mark);
            } else {
                text += '\n';
            }
        }
        text += '\n';
    }
    if (device->beginUnavailableOperationReason() != device->endUnavailableOperationReason()) {
        text += "\tUnsupported Operations\n\t";
        text.append(50, '-');
        text += '\n';
        namespace Reason = MIRT::UnavailableOperationReason;
        // Looked up once before the loop; the cached entry stays valid while further names are
        // translated.
        AttributeNameForms const& reasonForms = nameForms(Reason::ATTR_NAME_UNAVAILABLE_REASON);
        for (auto it = device->beginUnavailableOperationReason(); it != device->endUnavailableOperationReason();
             ++it) {
            text += "\t\t";
            text += translatedOperation((*it)->getValueFor(Reason::ATTR_NAME_OPERATION_NAME));
            text += " :\t";
            appendTranslatedValue(text, reasonForms, (*it)->getValueFor(Reason::ATTR_NAME_UNAVAILABLE_REASON));
            text += '\n';
            std::string const comment = (*it)->getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT);
            // The comment line is left out when the refusal carries no comment text.
            if (!comment.empty()) {
                text += "\t\t\tComment: ";
                Common::AppendCleanText(text, comment);
                text += '\n';
            }
        }
        text += "\n\n";
    }
}

// The block of one device, then, recursively, of everything below it
// (ModRoot::PrintAttributes). Each block is made whole in `text`, whose
// storage serves the whole walk, then written.
void printDevice(Core::Device::DevicePtr const& device, std::string const& name, std::string const& slot,
                 std::string_view kind, Common::OutputStream& out, std::string& text,
                 ModRoot::DeviceRecords const* records)
{
    // An empty handle prints nothing, not even the blank lines that close a block.
    if (!device) {
        return;
    }
    text.clear();
    // (the device's attributes, with the records the report shows of it)
    Core::AttributeSource const* shown = device.get();
    // Filled just for a device that has an entry in the records; otherwise shown keeps pointing at
    // the device itself and nothing is copied.
    Core::AttributeSource merged;
    if (records != nullptr) {
        auto const found = records->find(device->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID));
        if (found != records->end()) {
            merged = static_cast<Core::AttributeSource const&>(*device);
            // Walks the device's attributes while erasing from the copy, so the iterator is not
            // affected by the erasing.
            for (auto it = device->beginAttribute(); it != device->endAttribute(); ++it) {
                if (IsFailureRecordName(it->first)) {
                    merged.Clear(it->first);
                }
            }
            // Comes after the device's own failure records are cleared, so the block shows the
            // given records and no leftovers beside them.
            merged.Receive(found->second);
            shown = &merged;
        }
    }
    // Decides about the operations and associations as well: a device without attributes shows
    // neither, though its children are still printed.
    if (shown->beginAttribute() != shown->endAttribute()) {
        for (auto it = shown->beginAttribute(); it != shown->endAttribute(); ++it) {
            AttributeNameForms const& forms = nameForms(it->first);
            text += '\t';
            text += forms.readableName;
            text += " : ";
            appendReadableValue(text, forms, it->second);
            text += '\n';
        }
        text += '\n';
        // With name "X", slot "3" and kind "Controller" this gives "X 3 Controller Device: ",
        // which the operations heading continues with the device's type.
        std::string const header = Common::Concat({name, " ", slot, " ", kind, " Device: "});
        appendOperationsAvailAndNot(device, header, text);
        text += '\n';
        if (device->beginAssociation() != device->endAssociation()) {
            text += "\tDevice Associations\n\t";
            text.append(38, '-');
            text += '\n';
            for (auto a = device->beginAssociation(); a != device->endAssociation(); ++a) {
                std::string association = (*a)->name();
                NSPReplace(association, "ASSOCIATION_", "");
                text += "\t\t";
                // Taken after the tabs, so the rewording works on the association's name and
                // leaves the indentation alone.
                std::string::size_type const start = text.size();
                text += association;
                makeReadableFrom(text, start);
                text += '\n';
                for (auto d = (*a)->beginDevice(); d != (*a)->endDevice(); ++d) {
                    text += "\t\t\t";
                    // Linked devices are shown by identifier and not walked into, so devices that
                    // link each other do not make the dump run in circles.
                    Common::AppendCleanText(text, (*d)->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID));
                    text += '\n';
                }
            }
            text += '\n';
        }
    }
    text += '\n';
    // The block has to be written before the children are visited, because they clear and refill
    // the same buffer.
    write(out, text);
    for (auto it = device->beginChild(); it != device->endChild(); ++it) {
        text.clear();
        Common::Append(text, {kind, ": ", name, " Slot ", slot, "\tDevice: "});
        text += (*it)->getValueFor(MIRT::Device::ATTR_NAME_TYPE);
        text += " \n";
        text.append(64, '=');
        text += "\n\n";
        write(out, text);
        // Name and slot stay those of the section at every depth, but the kind changes to
        // "Controller": the first level below a server is introduced by "Server: ", deeper levels
        // by "Controller: ".
        printDevice(*it, name, slot, "Controller", out, text, records);
    }
    write(out, "\n");
}

} // namespace

bool IsFailureRecordName(std::string_view name)
{
    // Prefix and suffix have 10 and 8 characters, so a name needs at least 19. This keeps out
    // "ATTR_NAME__FAILURE", which has 18 and nothing in between.
    return name.size() > FAILURE_RECORD_PREFIX.size() + FAILURE_RECORD_SUFFIX.size() &&
           name.starts_with(FAILURE_RECORD_PREFIX) && name.ends_with(FAILURE_RECORD_SUFFIX);
}

void NSPReplace(std::string& text, std::string const& find, std::string const& replacement,
                std::string::size_type from)
{
    // An empty search text matches at every position, so the loop below would never come to an
    // end.
    if (find.empty()) {
        return;
    }
    std::string::size_type position = text.find(find, from);
    while (position != std::string::npos) {
        text.replace(position, find.size(), replacement);
        // The search goes on behind the inserted text. Replacing "a" by "aa" therefore turns "a"
        // into "aa" and stops, instead of growing without limit.
        position = text.find(find, position + replacement.size());
    }
}

void EscapeHTML(std::string& text)
{
    // Text without a special character is left untouched and costs no allocation.
    if (text.find_first_of("&<>\"'/%|") == std::string::npos) {
        return;
    }
    std::string escaped;
    escaped.reserve(text.size() + 16);
    appendEscapedHTML(escaped, text);
    text = std::move(escaped);
}

std::string readableText(std::string const& text)
{
    std::string readable = text;
    makeReadableFrom(readable, 0);
    return readable;
}

void TranslateOperation(std::string const& operation, std::string& readable)
{
    readable = translatedOperation(operation);
}

void TranslateAttribute(std::string const& name, std::string const& value, std::string& readableName,
                        std::string& readableValue)
{
    AttributeNameForms const& forms = nameForms(name);
    readableName = forms.readableName;
    // Cleared because the helper appends. The value must therefore not be the same string as
    // readableValue, or it would be emptied before it is read.
    readableValue.clear();
    appendTranslatedValue(readableValue, forms, value);
}

void ModRoot::DumpOperations(Common::OutputStream& out, DeviceRecords const* records)
{
    // Held to the end of the dump, so the root stays alive even if other owners let go of it
    // meanwhile.
    DevicePtr const self = getDevicePtr();
    if (self) {
        // Must come before the lock below. Reenumerate takes the global mutex first and the
        // device's second, so calling it with the device's mutex held would reverse that order and
        // could deadlock with another thread's run.
        self->Reenumerate(Core::Device::ReenumeratePredicate());
    }
    Common::Synchronization::ScopedMutexLock<Mutex> lock(*mutex);
    // (for the blocks PrintAttributes writes while the lock is held)
    struct ForgetOnExit {
        DeviceRecords const*& kept;
        // Clears the pointer on an exception as well, so m_records does not outlast the caller's
        // map. The guard is declared after the lock and so runs while the mutex is still held.
        ~ForgetOnExit() { kept = nullptr; }
    } const forget{m_records};
    m_records = records;

    // The date and version lines are written even when the root has no handle and no section
    // follows.
    write(out, "Date captured: " + ctimeText(Common::time()) + "\n" + "MIRTAPI Version: " + versionText() + "\n" +
                   "\n\n");
    if (!self) {
        return;
    }
    // A controller that lies below a server is printed twice, inside the server's block and again
    // in its own section.
    Common::list<DevicePtr> servers = devicesOfType(self, ATTR_VALUE_TYPE_SERVER);
    DumpServer(servers, out);
    Common::list<DevicePtr> controllers = devicesOfType(self, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    DumpListItems(controllers, out);
    // (a controller discovery could not use, with why and the records of the
    // reads that failed it)
    Common::list<DevicePtr> failed = devicesOfType(self, ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER);
    DumpListItems(failed, out);
    Common::list<DevicePtr> adapters = devicesOfType(self, ATTR_VALUE_TYPE_HBA);
    DumpListItems(adapters, out);
}

std::string ModRoot::DumpOperations()
{
    TextSink text;
    DumpOperations(text);
    // The move is written out because a member of a local object would otherwise be copied on
    // return.
    return std::move(text.text);
}

void ModRoot::DumpServer(Common::list<DevicePtr>& servers, Common::OutputStream& out)
{
    for (auto it = servers.begin(); it != servers.end(); ++it) {
        // Cleaned once here, because the same text goes into the section title and into the line
        // above each device further down.
        std::string const product = Common::CleanText((*it)->getValueFor(ATTR_NAME_PRODUCT_NAME));
        write(out, Common::Concat({"Server:    ", product, " \n", std::string(64, '='), "\n\n",
                                   "Server Attributes\n", std::string(21, '-'), "\n"}));
        // A server has no slot, so an empty text is passed and the headings below show a blank in
        // its place.
        PrintAttributes(*it, product, std::string(), "Server", out);
        write(out, "\n\n");
    }
}

void ModRoot::DumpListItems(Common::list<DevicePtr>& controllers, Common::OutputStream& out)
{
    for (auto it = controllers.begin(); it != controllers.end(); ++it) {
        std::string const marketingName = Common::CleanText((*it)->getValueFor(ATTR_NAME_MARKETING_NAME));
        std::string const slot = Common::CleanText((*it)->getValueFor(ATTR_NAME_SLOT));
        // Used for the section title and again as the heading of the operations list after the
        // block. It is not const because DumpOperationsAvailAndNot takes a plain reference.
        std::string header = "Controller:    " + marketingName + "\tSlot:" + slot;
        write(out, Common::Concat({"\n", std::string(80, '='), "\n", header, "\n\n", "Controller Attributes\n",
                                   std::string(47, '-'), "\n"}));
        PrintAttributes(*it, marketingName, slot, "Controller", out);
        // Lists the controller's own operations once more at the end of the section, after the
        // blocks of the devices below it.
        DumpOperationsAvailAndNot(*it, header, out);
    }
}

void ModRoot::PrintAttributes(DevicePtr device, std::string const& name, std::string const& slot, std::string kind,
                              Common::OutputStream& out)
{
    std::string text;
    // The records are set while DumpOperations runs; a call from elsewhere finds null and shows
    // the device's own attributes. The buffer made here serves the whole walk.
    printDevice(device, name, slot, kind, out, text, m_records);
}

void ModRoot::DumpOperationsAvailAndNot(DevicePtr device, std::string& header, Common::OutputStream& out)
{
    if (!device) {
        return;
    }
    std::string text;
    appendOperationsAvailAndNot(device, header, text);
    // For a device with neither list the text stays empty, and write then sends nothing to the
    // stream.
    write(out, text);
}

} // namespace Schema
