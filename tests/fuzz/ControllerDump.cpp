// The controller dump's replies, of any content, dumped and annotated as
// the controller dump does; the first byte picks the reply:
// - 0: Identify Controller, of any length from the fixed 1024 bytes up (a
//   controller may report a longer structure), for any number of physical
//   units. Nothing is read outside the reply (sized exactly); an extended
//   drive map lies inside it and past its start, its size counts its kept
//   bytes in bits, and each of its bit nodes names a position inside it.
// - 1: the controller parameters (512 bytes) with any identify count,
//   rapid-rebuild and spin-up support and feature page flags: eighteen
//   write cache policy nodes, at most one notify-driver node.
// - 2: the cache configuration status, from 512 bytes up, for any number of
//   logical units and logical drives: the extended cache-disabled map lies
//   inside the reply, and its notes name existing drives inside it.
// - 3: the feature pages, from 512 bytes up, through every page decoder in
//   dispatch order or through one decoder alone (most runs then pay for one
//   page): nothing is read outside the first 512 bytes, a page appears at
//   most once, and every bit node names a bit of its member.

#include <cstring>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "command/CommandMod.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/controller/ControllerDumpSteps.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "sim/controllers/SimulatedArrayController.h"

namespace ControllerDump {

namespace {

namespace Tree = Interface::DiagnosticMod::AttributeComposite;
// A shorter Identify Controller input is padded with zeros to this length and a longer one is kept
// whole, so the reply under test is never smaller.
constexpr std::size_t FIXED_LENGTH = 1024;

// Features rare below 16 hits, not 255 (README.md); inputs that cost less
// get more of the schedule: an Identify Controller dump costs several times
// a feature page's.
const Fuzz::DefaultFlags FLAGS{"-entropic_feature_frequency_threshold=16", "-entropic_scale_per_exec_time=1"};

// One reader serves every run, made on the first call and never deleted. State left in it by one
// run would therefore be seen by the next.
Operations::ReadDeviceDiagnosticInfo& Reader()
{
    static Operations::ReadDeviceDiagnosticInfo* reader = [] {
        // The command module is initialised once, ahead of the reader's construction. Keeping both
        // in one static initialiser fixes that order whichever caller comes first.
        Interface::CommandMod::InitializeModule(false);
        return new Operations::ReadDeviceDiagnosticInfo();
    }();
    return *reader;
}

// Returns a copy, so the result outlives the node. A missing attribute and an empty one both give
// "". Callers that pass the result to std::stoull thus also demand that the attribute exists: on
// an empty text it throws, and nothing here catches that.
std::string Text(DumpTree::NodePtr const& node, char const* key)
{
    const DumpTree::AttributeMap& attributes = DumpTree::attributesOf(*node);
    auto const found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second.value.toString();
}

// The node's text under `key`, in place where it holds one (else made in
// `scratch`).
std::string const& TextIn(DumpTree::NodePtr const& node, char const* key, std::string& scratch)
{
    const DumpTree::AttributeMap& attributes = DumpTree::attributesOf(*node);
    auto const found = attributes.find(key);
    if (found == attributes.end()) {
        // The scratch may still hold the text of an earlier lookup. Without the clear, a missing
        // attribute would read as that stale value.
        scratch.clear();
        return scratch;
    }
    // The reference may point into the node or at `scratch`, so it must be used before the scratch
    // is passed to another lookup and before the node goes.
    return found->second.text(scratch);
}

}  // namespace

namespace {

namespace Steps = Operations::ControllerDump;
// For controller parameters and cache status this is a minimum that longer inputs may exceed. For
// feature pages it is the base length, to which the input is cut or padded before any growth is
// added.
constexpr std::size_t CONFIGURATION_LENGTH = 512;
// The order is part of the input format: the first byte modulo REPLIES picks the entry, so 6 picks
// CACHE_STATUS (6 % 4 = 2). REPLIES is the count and must stay last. Reordering the entries
// changes what an already saved input means.
enum Reply : std::uint8_t { IDENTIFY, PARAMETERS, CACHE_STATUS, FEATURE_PAGES, REPLIES };

// Copies the child pointers, so the result can be counted or walked without touching the node's
// own iterators again.
std::vector<DumpTree::NodePtr> Children(DumpTree::NodePtr const& node)
{
    return std::vector<DumpTree::NodePtr>(node->beginChild(), node->endChild());
}

// The reply's bytes, at least `length` of them, in a buffer of their size.
template <class Buffer>
Buffer ReplyOf(std::string bytes, std::size_t length)
{
    // Pads only; an input longer than `length` keeps all its bytes and gives a longer reply.
    if (bytes.size() < length) {
        bytes.resize(length, '\0');
    }
    // The buffer takes the size of the bytes after padding, with no slack, so a decoder reading
    // one byte too far leaves the allocation instead of landing in spare room.
    Buffer reply(bytes.size());
    std::memcpy(reply.get(), bytes.data(), bytes.size());
    return reply;
}

// Runs the plain structure dump, the step that comes before annotation. The returned section is
// what the annotate functions then extend, so the same reply must be handed to both.
template <class Buffer>
DumpTree::NodePtr Dump(char const* structure, Buffer const& reply)
{
    // The null parent makes the section a root of its own, so nothing from an earlier run hangs
    // beside it.
    DumpTree::NodePtr const section = DumpAnnotation::addStructure(DumpTree::NodePtr(), structure);
    Reader().ProcessStructure(structure, DumpAnnotation::bytesOf(reply), static_cast<unsigned long>(reply.byteSize()),
                              section, Operations::ReadDeviceDiagnosticInfo::DevicePtr());
    return section;
}

// Input layout: a flags byte, two bytes if bit 0 is set, one byte if bit 1 is set, then the reply.
// Bits 2 and 3 are facts in themselves and take no further bytes.
void Parameters(Fuzz::Input& input)
{
    Steps::ParameterFacts facts;
    auto const flags = input.Take<std::uint8_t>();
    // The optional fields are consumed only when their bit is set, so the flags shift everything
    // behind them. With flags 0x02 the next byte is the parameter flags; with 0x03 two bytes of
    // drive count come first. An unset bit leaves the fact at its default.
    if ((flags & 1u) != 0) {
        facts.logicalDrives = input.Take<std::uint16_t>();
    }
    if ((flags & 2u) != 0) {
        facts.controllerParameterFlags = input.Take<std::uint8_t>();
    }
    facts.rapidRebuild = (flags & 4u) != 0;
    facts.expanderTimes = (flags & 8u) != 0;
    // Rest() takes what the fields above left over, so any new field must be taken before this
    // line.
    auto const reply = ReplyOf<Steps::ParametersReply>(input.Rest(), CONFIGURATION_LENGTH);
    DumpTree::NodePtr const section = Dump("CONTROLLER_PARAMETERS", reply);
    Steps::annotateControllerParameters(section, reply, facts);
    // Looks the member up afresh at each call and counts its children, so it must be called after
    // the annotation to see the nodes that were added.
    auto const below = [&section](char const* member) {
        return Children(Operations::ReadDeviceDiagnosticInfo::findComposite(section, member)).size();
    };
    FUZZ_CHECK(below("bDriveWriteCachePolicy") == 18, "write cache policies: " + std::to_string(below("bDriveWriteCachePolicy")));
    FUZZ_CHECK(below("dwMoreNVRAMFlags") <= 1, "notify-driver nodes: " + std::to_string(below("dwMoreNVRAMFlags")));
    // The lookup's result is dereferenced even when the dump holds no such member, so this counts
    // on findComposite returning a node in that case, one without a name. The extended map lookup
    // in CacheStatus rests on the same.
    FUZZ_CHECK(Text(Operations::ReadDeviceDiagnosticInfo::findComposite(section, "sWIMBOPassword"), Tree::ATTR_NAME_NAME).empty(),
               "the password was dumped");
}

// Input layout: two bytes of unit count, a byte whose bit 0 is the backup fact, a byte for the
// number of drives, two bytes for each drive, then the reply.
void CacheStatus(Fuzz::Input& input)
{
    Steps::CacheStatusFacts facts;
    facts.maxLogicalUnits = input.Take<std::uint16_t>();
    facts.backupStatus = (input.Take<std::uint8_t>() & 1u) != 0;
    // Gives 0 to 15 drives. The numbers go into a set, so repeated ones collapse and fewer drives
    // may exist than were read.
    for (unsigned count = input.Take<std::uint8_t>() % 16; count > 0; --count) {
        facts.logicalDrives.insert(input.Take<std::uint16_t>());
    }
    auto const reply = ReplyOf<Steps::CacheStatusReply>(input.Rest(), CONFIGURATION_LENGTH);
    DumpTree::NodePtr const section = Dump("CACHE_CONFIG_STATUS", reply);
    Steps::annotateCacheConfigStatus(section, reply, facts);

    DumpTree::NodePtr const map =
        Operations::ReadDeviceDiagnosticInfo::findComposite(section, "bExtendedCacheDisabledMap");
    // Presence is judged by the name, since the lookup may hand back a node that is not the map.
    bool const present = Text(map, Tree::ATTR_NAME_NAME) == "bExtendedCacheDisabledMap";
    // Checked in both directions: with 32 units a map is an error, with 33 a missing map is one.
    FUZZ_CHECK(present == (facts.maxLogicalUnits > 32), "extended map for " + std::to_string(facts.maxLogicalUnits) + " units");
    // Leaving here also keeps the conversions below from being given the empty texts of an absent
    // map.
    if (!present) {
        return;
    }
    // The offset counts bytes and the size counts bits, hence the division by 8 where the two are
    // added.
    unsigned long long const offset = std::stoull(Text(map, Tree::ATTR_NAME_OFFSET));
    unsigned long long const bits = std::stoull(Text(map, Tree::ATTR_NAME_SIZE));
    // A four-byte number of 9 or less at offset 24 selects the other size rule in the check below.
    bool const legacy = DumpAnnotation::numberAt(reply, 24, 4) <= 9;
    // The conditional binds last: a legacy reply must show exactly 32 bits, and its offset is not
    // examined; otherwise the map must be whole bytes ending inside the reply. At offset 500 of
    // 512, 96 bits pass (500 + 12 = 512) and 104 do not. An empty map passes at any offset.
    FUZZ_CHECK(legacy ? bits == 32 : bits % 8 == 0 && (bits == 0 || offset + bits / 8 <= reply.byteSize()),
               "extended map at " + std::to_string(offset) + " of " + std::to_string(bits) + " bits");
    for (DumpTree::NodePtr const& note : Children(map)) {
        unsigned long long const drive = std::stoull(Text(note, Tree::ATTR_NAME_VALUE));
        // The range test comes first, then the drive must be one of those the input supplied. A
        // note for a set bit whose drive is not in the set fails.
        FUZZ_CHECK(drive < bits && facts.logicalDrives.count(static_cast<std::uint32_t>(drive)) == 1,
                   "note for drive " + std::to_string(drive));
    }
}

using Operation = Operations::ReadDeviceDiagnosticInfo;
using FeaturePageDecoder = void (Operation::*)(Operation::FeaturePages const&, DumpTree::NodePtr const&);

// The page decoders in dispatch order.
constexpr FeaturePageDecoder FEATURE_PAGE_DECODERS[] = {
    &Operation::GetFeaturePage1Subpage1Cache,          &Operation::GetFeaturePage1Subpage2LUCache,
    &Operation::GetFeaturePage1Subpage3Cache,          &Operation::GetFeaturePage2Subpage1RAID,
    &Operation::GetFeaturePage3Subpage1Backup,         &Operation::GetFeaturePage4Subpage1Background,
    &Operation::GetFeaturePage4Subpage2BackgroundErase, &Operation::GetFeaturePage5Subpage1Connectivity,
    &Operation::GetFeaturePage6Subpage1Drive,          &Operation::GetFeaturePage7Subpage1Encryption,
    &Operation::GetFeaturePage8SubpagesIO,             &Operation::GetFeaturePage9Subpage1PowerManagement,
    &Operation::GetFeaturePageASubpage1SoftwareRAID,   &Operation::GetFeaturePageBSubpage1Klombar,
    &Operation::GetFeaturePageCSubpage1Misc,           &Operation::GetFeaturePageDSubpage1NVMe,
    &Operation::GetFeaturePageESubpage2PerformDeviceMgmt,
    &Operation::GetFeaturePageESubpage3OutOfBandMessaging,
    &Operation::GetFeaturePageESubpage4IDController,
    &Operation::GetFeaturePageESubpage5SenseControllerParameters,
    &Operation::GetFeaturePageESubpage6OFA,
    &Operation::GetFeaturePageESubpage7BackplaneDiscoveryProtocol,
    &Operation::GetFeaturePageESubpage8ManufacturingData,
    &Operation::GetFeaturePageESubpageDSPDMData,
    &Operation::GetFeaturePage10Subpage1PLDM,
    &Operation::GetFeaturePage11Subpage1ManagedSEDData,
};
// Taken from the table, so a new decoder is picked up by both the selection and the seeds. It also
// changes the modulus, and with it the decoder that a saved input selects. The seeds store the
// number in one byte, so it must stay below 256.
constexpr unsigned FEATURE_PAGE_DECODER_COUNT = std::size(FEATURE_PAGE_DECODERS);

// Input layout: the growth byte, the decoder choice, then the reply. With 26 decoders the choice
// is taken modulo 27: byte 30 gives 3, the third decoder alone, and byte 27 gives 0, all of them.
void FeaturePages(Fuzz::Input& input)
{
    // The reply may have grown past 512 bytes: the size recorded for the
    // opcode decides the buffer.
    auto const grown = input.Take<std::uint8_t>();
    // 0: every decoder in order; n: decoder n alone.
    unsigned const alone = input.Take<std::uint8_t>() % (FEATURE_PAGE_DECODER_COUNT + 1);
    // Only odd growth bytes lengthen the reply, by their own value: 0x59 gives 512 + 89 = 601
    // bytes, 0x58 leaves 512. The longest is 512 + 255 = 767.
    std::size_t const length = CONFIGURATION_LENGTH + (grown & 1u ? grown : 0u);
    std::string bytes = input.Rest();
    // Unlike ReplyOf, which only pads, this also cuts a longer input, so the buffer has exactly
    // the chosen length.
    bytes.resize(length, '\0');
    auto const pages = ReplyOf<Operation::FeaturePages>(bytes, length);
    std::span<FeaturePageDecoder const> decoders(FEATURE_PAGE_DECODERS);
    // The choice counts from 1 because 0 stands for the whole table, hence the subtraction.
    if (alone != 0) {
        decoders = decoders.subspan(alone - 1, 1);
    }
    // All the selected decoders write below this one root, which is what lets a page decoded twice
    // be noticed.
    DumpTree::NodePtr const root = DumpAnnotation::addStructure(DumpTree::NodePtr(), "ROOT");
    std::set<std::string> names;
    for (auto const decoder : decoders) {
        auto const count = [&root] { return static_cast<std::size_t>(std::distance(root->beginChild(), root->endChild())); };
        std::size_t const before = count();
        (Reader().*decoder)(pages, root);
        // The subtraction is unsigned, so a decoder that removed sections would wrap to a huge
        // number and fail the check below as well.
        std::size_t const added = count() - before;
        // Page 8's decoder adds its two subpages.
        std::size_t const most = decoder == &Operation::GetFeaturePage8SubpagesIO ? 2 : 1;
        FUZZ_CHECK(added <= most, std::to_string(added) + " sections from one decoder");
        // Steps over the sections that were there before this decoder ran, so each name enters the
        // set once. This relies on decoders appending at the end.
        auto section = root->beginChild();
        std::advance(section, static_cast<std::ptrdiff_t>(before));
        for (; section != root->endChild(); ++section) {
            // insert() reports false for a name already in the set, whether it came from an
            // earlier decoder or from the same one, as with the two subpages of page 8.
            FUZZ_CHECK(names.insert(Text(*section, Tree::ATTR_NAME_NAME)).second, "a page twice");
        }
    }
    // Built once and kept, so the comparison in the innermost loop makes no string for every node.
    static std::string const bitPosition = Tree::ATTR_NAME_BIT_POSITION;
    for (auto section = root->beginChild(); section != root->endChild(); ++section) {
        for (auto member = (*section)->beginChild(); member != (*section)->endChild(); ++member) {
            std::string scratch;
            // The leading zero turns a missing size into "0", where std::stoull would throw on an
            // empty text, and leaves others unchanged, as "04" is still 4. The size counts bytes
            // here, not bits as in the extended maps.
            unsigned long long const width = std::stoull("0" + TextIn(*member, Tree::ATTR_NAME_SIZE, scratch));
            for (auto bit = (*member)->beginChild(); bit != (*member)->endChild(); ++bit) {
                // A member can have children of other kinds; only the bit position nodes carry a
                // number to check.
                if ((*bit)->first != bitPosition) {
                    continue;
                }
                // The scratch can be reused because the size read through it has already been
                // turned into a number.
                unsigned long long const position = std::stoull(TextIn(*bit, Tree::ATTR_NAME_VALUE, scratch));
                // A two-byte member allows positions 0 to 15. A member without a size has width 0,
                // so any bit node below it fails.
                FUZZ_CHECK(position < 8 * width, Text(*member, Tree::ATTR_NAME_NAME) + " names bit " + std::to_string(position));
            }
        }
    }
}

}  // namespace

// The first byte picks the reply. Three kinds are handled by their own functions; IDENTIFY has no
// case and leaves the switch through the default to be handled below.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Operations::ReadDeviceDiagnosticInfo& reader = Reader();
    Fuzz::Input input(data, size);
    switch (input.Take<std::uint8_t>() % REPLIES) {
    case PARAMETERS:
        Parameters(input);
        return 0;
    case CACHE_STATUS:
        CacheStatus(input);
        return 0;
    case FEATURE_PAGES:
        FeaturePages(input);
        return 0;
    default:
        break;
    }
    // The unit count comes from the input and not from the reply, so the two may disagree in any
    // way.
    auto const units = input.Take<std::uint16_t>();
    std::string bytes = input.Rest();
    if (bytes.size() < FIXED_LENGTH) {
        bytes.resize(FIXED_LENGTH, '\0');
    }
    Operations::ControllerDump::IdentifyReply reply(bytes.size());
    std::memcpy(reply.get(), bytes.data(), bytes.size());
    // A view into `reply`, used both for the dump and for looking up the map bits at the end, so
    // the reply must stay alive and unchanged until then.
    auto const* const reply_bytes = reinterpret_cast<unsigned char const*>(reply.get());

    DumpTree::NodePtr const section = DumpAnnotation::addStructure(DumpTree::NodePtr(), "IDENTIFY_CONTROLLER");
    reader.ProcessStructure("IDENTIFY_CONTROLLER", reply_bytes, static_cast<unsigned long>(reply.byteSize()), section,
                            Operations::ReadDeviceDiagnosticInfo::DevicePtr());
    // Works on the section that the plain dump has just filled; the loop below then sees the
    // members of both steps.
    Operations::ControllerDump::annotateIdentifyController(section, reply, units);

    for (auto member = section->beginChild(); member != section->endChild(); ++member) {
        // Most members are not extended maps: their names are read in place.
        std::string scratch;
        // rfind with position 0 can match only at the start, so this is a prefix test that does
        // not search the rest of the name.
        if (TextIn(*member, Tree::ATTR_NAME_NAME, scratch).rfind("bExtended", 0) != 0) {
            continue;
        }
        std::string const name = Text(*member, Tree::ATTR_NAME_NAME);
        // One direction only: at 128 units or fewer an extended map is an error, but above that a
        // missing one is accepted.
        FUZZ_CHECK(units > 128, name + " written for " + std::to_string(units) + " units");
        unsigned long long const offset = std::stoull(Text(*member, Tree::ATTR_NAME_OFFSET));
        unsigned long long const bits = std::stoull(Text(*member, Tree::ATTR_NAME_SIZE));
        // In a 1024-byte reply, a map at offset 1020 may keep at most 4 bytes, a size of 32 bits.
        // Offset 0 is refused even for an empty map.
        FUZZ_CHECK(offset != 0 && bits % 8 == 0 && offset + bits / 8 <= reply.byteSize(),
                   name + " at " + std::to_string(offset) + " of " + std::to_string(bits) + " bits");
        // Rounds the units up to whole bytes: 129 units allow (129 + 7) / 8 = 17 bytes. A map cut
        // short by the end of the reply may be smaller.
        FUZZ_CHECK(bits / 8 <= (units + 7u) / 8u, name + " longer than the units' map");
        for (auto bit = (*member)->beginChild(); bit != (*member)->endChild(); ++bit) {
            unsigned long long const position = std::stoull(Text(*bit, Tree::ATTR_NAME_VALUE));
            // Must come before the next check, which uses the position as an index; together with
            // the bounds check above it keeps that read inside the reply.
            FUZZ_CHECK(position < bits, name + " names position " + std::to_string(position));
            // Bits count from the lowest of each byte: position 10 is bit 2 of the map's second
            // byte. The shift binds tighter than the mask, so a single bit is tested.
            FUZZ_CHECK((reply_bytes[offset + position / 8] >> (position % 8) & 1u) != 0,
                       name + " names a clear position " + std::to_string(position));
        }
    }
    return 0;
}

// Each seed must write its fields in the order and widths in which the matching function takes
// them; a field added on one side only would shift all the bytes behind it.
std::vector<std::string> Fuzz::Seeds()
{
    std::vector<std::string> seeds;
    // The simulated controller's replies: 128 units; 129 units with the
    // extended maps and a zoned-in map running past the reply; a longer reply.
    struct Shape {
        std::uint16_t units;
        std::uint16_t zonedIn;
        std::uint32_t length;
    };
    for (Shape const shape : {Shape{128, 0, 0}, Shape{129, 1020, 0}, Shape{300, 1100, 1536}}) {
        Sim::ArrayControllerDescription description;
        description.maxPhysicalUnits = shape.units;
        description.drives.present = {0, 5, 127, 128};
        description.diagnostics.swappedCableFlags = 0xA5;
        description.diagnostics.redundancy = {0x1F, 0, 0x01, 11};
        description.diagnostics.zonedInMapOffset = shape.zonedIn;
        description.diagnostics.identifyLength = shape.length;
        description.evenMoreFlagsValid = true;
        description.fixedStructureLength = 1024;
        description.information.evenMoreFlags = 0x7FFF0000;
        description.information.extraFlags = 0x03;
        std::vector<std::uint8_t> const image = Sim::IdentifyControllerImage(description);
        // The same unit count goes into the description and in front of the image, so in these
        // seeds the count and the reply agree.
        seeds.push_back(Fuzz::Seed()
                            .Put<std::uint8_t>(IDENTIFY)
                            .Put<std::uint16_t>(shape.units)
                            .Raw(std::string(image.begin(), image.end()))
                            .Bytes());
    }
    // Controller parameters with every fact; cache configuration status with
    // an extended map inside and one running past the reply.
    std::vector<std::uint8_t> parameters(CONFIGURATION_LENGTH, 0);
    parameters[5] = 0x0C;
    parameters[125] = 0x3F;
    parameters[201] = 0x40;
    parameters[280] = 0x24;
    // Flags 0x0F set all four bits, so both optional fields follow: a drive count of 3 in two
    // bytes, then the parameter flags 0x02.
    seeds.push_back(Fuzz::Seed()
                        .Put<std::uint8_t>(PARAMETERS)
                        .Put<std::uint8_t>(0x0F)
                        .Put<std::uint16_t>(3)
                        .Put<std::uint8_t>(0x02)
                        .Raw(std::string(parameters.begin(), parameters.end()))
                        .Bytes());
    for (std::uint16_t const offset : {300, 500}) {
        std::vector<std::uint8_t> cache(CONFIGURATION_LENGTH, 0);
        cache[0] = 0x22;
        // The offset is stored low byte first: 300 is 0x012C, so byte 9 gets 0x2C and byte 10 gets
        // 0x01.
        cache[9] = static_cast<std::uint8_t>(offset);
        cache[10] = static_cast<std::uint8_t>(offset >> 8);
        cache[20] = 65;
        // Makes the number at offset 24 larger than 9, so these seeds take the branch that checks
        // the map's place in the reply.
        cache[24] = 0xFF;
        cache[32] = 0x06;
        cache[offset] = 0x02;
        // 1024 units are above 32, so the map must appear. The count byte 3 is followed by exactly
        // three drives, 0, 1 and 64; a different count would take reply bytes as drives or leave
        // drives in the reply.
        seeds.push_back(Fuzz::Seed()
                            .Put<std::uint8_t>(CACHE_STATUS)
                            .Put<std::uint16_t>(1024)
                            .Put<std::uint8_t>(1)
                            .Put<std::uint8_t>(3)
                            .Put<std::uint16_t>(0)
                            .Put<std::uint16_t>(1)
                            .Put<std::uint16_t>(64)
                            .Raw(std::string(cache.begin(), cache.end()))
                            .Bytes());
    }
    // Feature pages: pages 8 and above, then a PLDM page running past the
    // end.
    std::vector<std::uint8_t> protocols(16, 0x82);
    // Brings the page's data to 16 + 3 = 19 bytes.
    protocols.insert(protocols.end(), {0xF5, 0xFF, 0x8A});
    // The pages stand in descending order, against the decoders' order. The 347 zero bytes push
    // the last page towards the end of the 512, and that page repeats one from the front, which
    // gives the check for repeated pages something to work on.
    std::vector<std::uint8_t> const upper = Sim::FeaturePagesImage({{0x11, 1, {0x2D}, {}},
                                                                    {0x10, 1, {0x02, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x80}, {}},
                                                                    {0x0E, 0x0D, {0x1F}, {}},
                                                                    {0x0E, 8, {0x02}, {}},
                                                                    {0x0E, 7, protocols, {}},
                                                                    {0x0E, 6, {0x77, 0xFF, 0x01}, {}},
                                                                    {0x0E, 5, {0xF8}, {}},
                                                                    {0x0E, 4, {0xFF, 0xFF, 0xFF, 0xFF}, {}},
                                                                    {0x0E, 3, {0x99, 0xFF, 0xFF, 0x01, 0xFF}, 2},
                                                                    {0x0E, 2, {0x42, 0x01, 0, 0, 0x80}, {}},
                                                                    {0x0D, 1, {0x84, 0, 0, 0x10}, {}},
                                                                    {0x0C, 1, std::vector<std::uint8_t>(8, 0xFF), 0x0100},
                                                                    {0x0B, 1, {0x81}, {}},
                                                                    {0x0A, 1, {0xFF}, {}},
                                                                    {9, 1, {0xFF, 0x05, 0xF8}, {}},
                                                                    {8, 2, std::vector<std::uint8_t>(10, 0x0F), {}},
                                                                    {8, 1, {0xFF}, {}},
                                                                    {0x7F, 0x7F, std::vector<std::uint8_t>(347, 0), {}},
                                                                    {0x10, 1, std::vector<std::uint8_t>(8, 0xFF), {}}});
    // Each image through every decoder, and through each decoder alone.
    auto const pagesSeeds = [&seeds](std::vector<std::uint8_t> const& image) {
        // Runs the image once in 512 bytes and once in 601, as 0x59 is odd and adds 89.
        for (std::uint8_t const grown : {0, 0x59}) {
            seeds.push_back(Fuzz::Seed()
                                .Put<std::uint8_t>(FEATURE_PAGES)
                                .Put<std::uint8_t>(grown)
                                .Put<std::uint8_t>(0)
                                .Raw(std::string(image.begin(), image.end()))
                                .Bytes());
        }
        // Starts at 1 because the loop above already covers 0, and includes the count itself,
        // which is the last decoder. Each image thus gives 2 + 26 = 28 seeds.
        for (unsigned alone = 1; alone <= FEATURE_PAGE_DECODER_COUNT; ++alone) {
            seeds.push_back(Fuzz::Seed()
                                .Put<std::uint8_t>(FEATURE_PAGES)
                                .Put<std::uint8_t>(0)
                                .Put<std::uint8_t>(static_cast<std::uint8_t>(alone))
                                .Raw(std::string(image.begin(), image.end()))
                                .Bytes());
        }
    };
    pagesSeeds(upper);
    // Feature pages: all ten, a duplicate, and a RAID page near the end.
    std::vector<std::uint8_t> const pages = Sim::FeaturePagesImage({{1, 1, {0xFF}, {}},
                                                                    {1, 2, std::vector<std::uint8_t>(20, 0xA5), {}},
                                                                    {1, 3, {0x01}, {}},
                                                                    {2, 1, std::vector<std::uint8_t>(8, 0xFF), {}},
                                                                    {3, 1, {0x81}, {}},
                                                                    {4, 1, {0x80, 0x50, 0, 0xFF}, {}},
                                                                    {4, 2, {0x0A, 0xFF, 0xFF}, {}},
                                                                    {5, 1, {0, 0xF0, 0, 0x03}, {}},
                                                                    {6, 1, {0, 0, 0xFC}, {}},
                                                                    {7, 1, {0x80}, {}},
                                                                    {3, 1, {0x00}, {}},
                                                                    {0x7F, 0x7F, std::vector<std::uint8_t>(404, 0), {}},
                                                                    {2, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {}}});
    // This image holds page 3/1 twice with different data and has 404 filler bytes ahead of its
    // second 2/1 page, so repeats are met both close together and far apart.
    pagesSeeds(pages);
    return seeds;
}

}  // namespace ControllerDump
