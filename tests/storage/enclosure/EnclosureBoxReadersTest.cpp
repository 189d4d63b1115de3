// The readers that send an enclosure's box its Sense Bus Parameters (65h)
// again once the enclosure stands (drive cage, SEP and expander discovery
// on the enclosure, its port association, its information read) take
// parameters that cannot be a box's as no answer, fail for them and leave
// the enclosure a record of what is wrong with them. Their enclosure was
// made from an answer that could be the box's; in a report the command
// cache hands them that very answer, but an enclosure outlives the pass
// that judged it and the box is asked anew wherever the cache does not
// answer. Through the simulated controller, without the cache.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "storage/discovery/EnclosureDiscoveryBench.h"
#include "core/MIRTModVocabulary.h"
#include "storage/association/AssociationStorageEnclosurePort.h"
#include "storage/devices/controllers/Port.h"
#include "storage/devices/enclosures/Expander.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/discovery/DiscoverDriveCage.h"
#include "storage/discovery/DiscoverExpander.h"
#include "storage/discovery/DiscoverSEP.h"
#include "storage/enclosure/ReadStorageEnclosureInfo.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/DriveCageVocabulary.h"
#include "storage/vocabulary/ExpanderVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"

namespace EnclosureBoxReadersTest {

namespace {

using namespace StorageTest;
namespace DC = Interface::StorageMod::DriveCage;
namespace EX = Interface::StorageMod::Expander;
namespace PT = Interface::StorageMod::Port;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace SEPNames = Interface::StorageMod::SEP;
namespace OR = Interface::MIRTMod::OperationReturn;
using DevicePtr = Common::shared_ptr<Core::Device>;

Sim::PhysicalUnitDescription unitOfBox5(std::uint16_t index)
{
    Sim::PhysicalUnitDescription unit;
    unit.index = index;
    unit.boxIndex = 5;  // no box of the controller: only a box list that names it places it in one
    unit.vendor = "SIMVEND ";
    unit.product = "Gristan 15 LFF  ";
    unit.physicalPort = "1I";
    return unit;
}

// Box index 0 as discovery finds it: no unit listed.
Sim::BoxDescription firstAnswer()
{
    Sim::BoxDescription box;
    box.bays = 8;
    box.serialNumber = "BOX0001";
    box.physicalPort = "1E";
    return box;
}

// What the box answers afterwards: 12 bays on port 2E, listing SEP 18 and
// expander 17; with `noise`, an expander no controller of 128 units
// addresses as well.
Sim::BoxDescription laterAnswer(bool noise)
{
    Sim::BoxDescription box = firstAnswer();
    box.bays = 12;
    box.physicalPort = "2E";
    box.sepCount = 1;
    box.sepNumbers = {18};
    box.expanders = noise ? 2 : 1;
    box.expanderNumbers = {17, 300};
    return box;
}

// A controller with box 0, SEP 18 and expander 17, after one pass; a port
// 2E beside the enclosure; then the box answers anew.
struct ReadersBench {
    explicit ReadersBench(bool noise) : pass({firstAnswer()}, {unitOfBox5(18)}, {unitOfBox5(17)})
    {
        enclosure = pass.enclosure();
        port = DevicePtr(new Schema::Port("", 2));
        port->Receive(Core::Attribute(PT::ATTR_NAME_PORT_NAME, Core::AttributeValue("2E")));
        pass.bench.controller()->receive(port);
        answer(noise);
    }

    // From now on the box answers laterAnswer(noise).
    void answer(bool noise)
    {
        Sim::ArrayControllerDescription description = EnclosureDiscoveryBench::controllerDescription();
        Sim::BoxDescription const later = laterAnswer(noise);
        description.drives.boxes = {later};
        pass.controller->SetAnswer(Sim::BoxKey(later.parameter), Sim::BusParametersImage(description, later));
    }

    Schema::StorageEnclosure& box() const { return static_cast<Schema::StorageEnclosure&>(*enclosure); }

    // The enclosure's records of its box's parameters, as "STRUCTURE, unit:
    // what is wrong".
    std::vector<std::string> records() const
    {
        std::vector<std::string> texts;
        for (Storage::FindingFailures::Entry const& entry : box().readFailures().entries()) {
            texts.push_back(entry.structure + ", " + entry.unit + ": " + entry.failure.implausible);
        }
        return texts;
    }

    BoxesPass pass;
    DevicePtr enclosure;
    DevicePtr port;
};

// The numbers of the units of that type below the enclosure, comma-joined.
template <class Unit>
std::string unitsBelow(DevicePtr const& enclosure, char const* type)
{
    std::string numbers;
    for (DevicePtr const& unit : childrenOfType(enclosure, type)) {
        numbers += (numbers.empty() ? "" : ",") + std::to_string(static_cast<Unit&>(*unit).bmicIndex());
    }
    return numbers;
}

// The attribute's text; "" when there is none.
template <class Holder>
std::string textOf(Holder const& holder, char const* name)
{
    return holder.hasAttribute(name) ? std::string(holder.getValueFor(name)) : std::string();
}

// What a reader's run came to: its result, and what it made of the box's
// answer ("" for nothing).
struct Outcome {
    Core::OperationReturn result;
    std::string made;
};

TEST(EnclosureBoxReaders, ParametersThatCannotBeABoxsAreNoAnswerAndTheirFailure)
{
    struct Reader {
        char const* what;
        // Runs the reader once more on the enclosure.
        std::function<Outcome(ReadersBench&)> read;
        char const* believed;  // of parameters that can be the box's
    };
    std::vector<Reader> const readers = {
        {"drive cage discovery: the bays of the cages it makes",
         [](ReadersBench& bench) {
             for (DevicePtr const& cage : childrenOfType(bench.enclosure, DC::ATTR_VALUE_TYPE_DRIVE_CAGE)) {
                 bench.enclosure->clear(cage);
             }
             Outcome outcome{Operations::DiscoverDriveCage().visit(bench.box()), ""};
             for (DevicePtr const& cage : childrenOfType(bench.enclosure, DC::ATTR_VALUE_TYPE_DRIVE_CAGE)) {
                 outcome.made += valueOf(cage, DC::ATTR_NAME_DRIVE_BAYS);
             }
             return outcome;
         },
         "12"},
        {"SEP discovery: the SEPs the box's list places in it",
         [](ReadersBench& bench) {
             Core::OperationReturn result = Operations::DiscoverSEP().visit(bench.box());
             return Outcome{result, unitsBelow<Schema::SEP>(bench.enclosure, SEPNames::ATTR_VALUE_TYPE_SEP)};
         },
         "18"},
        {"expander discovery: the expanders the box's list places in it",
         [](ReadersBench& bench) {
             Core::OperationReturn result = Operations::DiscoverExpander().visit(bench.box());
             return Outcome{result, unitsBelow<Schema::Expander>(bench.enclosure, EX::ATTR_VALUE_TYPE_EXPANDER)};
         },
         "17"},
        {"port association: the ports cabled to it",
         [](ReadersBench& bench) {
             Outcome outcome{bench.enclosure->perform(Common::shared_ptr<Core::DeviceOperation>(
                                 new Operations::AssociationStorageEnclosurePort())),
                             ""};
             if (Core::Device::AssociationPtr const linked =
                     bench.enclosure->getAssociation(SE::ASSOCIATION_STORAGE_ENCLOSURE_PORT)) {
                 for (auto it = linked->beginDevice(); it != linked->endDevice(); ++it) {
                     outcome.made += (*it)->getValueFor(PT::ATTR_NAME_PORT_NAME);
                 }
             }
             return outcome;
         },
         "2E"},
        {"information read: the port it publishes",
         [](ReadersBench& bench) {
             Core::OperationReturn result = bench.enclosure->perform(
                 Common::shared_ptr<Core::DeviceOperation>(new Operations::ReadStorageEnclosureInfo()));
             return Outcome{result, textOf(*bench.enclosure, SE::ATTR_NAME_PORT)};
         },
         "2E"},
    };
    std::string const wrong = "expander 300 listed; the controller addresses 128";
    ASSERT_FALSE(readers.empty());
    for (Reader const& reader : readers) {
        SCOPED_TRACE(reader.what);
        for (bool const noise : {false, true}) {
            SCOPED_TRACE(noise ? "an expander past the controller's units listed" : "every listed unit addressable");
            ReadersBench bench(noise);
            ASSERT_TRUE(bench.enclosure);
            Outcome const outcome = reader.read(bench);
            EXPECT_EQ(outcome.made, noise ? "" : reader.believed);
            EXPECT_EQ(static_cast<bool>(outcome.result), !noise);
            EXPECT_EQ(textOf(outcome.result, OR::ATTR_NAME_OPERATION_FAILURE_REASON), noise ? wrong : "");
            EXPECT_EQ(bench.records(),
                      noise ? std::vector<std::string>{"SENSE_BUS_PARAMETERS, Box index 0: " + wrong}
                            : std::vector<std::string>{});
            if (noise) {
                // The box answers what can be its parameters again: the
                // record goes.
                bench.answer(false);
                Outcome const again = reader.read(bench);
                EXPECT_EQ(again.made, reader.believed);
                EXPECT_TRUE(again.result);
                EXPECT_TRUE(bench.records().empty());
            }
        }
    }
}

} // namespace

} // namespace EnclosureBoxReadersTest
