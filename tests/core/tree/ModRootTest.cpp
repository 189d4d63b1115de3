/*
 * Checks the root device's identity, attributes, copying and dispatch, then the module's version
 * and one-time initialization. Root numbers come from a counter shared by the process, so the
 * tests compare neighbouring numbers and expect a fixed one only for the factory's root. That root
 * is created in a global test environment, which googletest sets up before the first test. The
 * initialization test likewise depends on process-wide state that it changes for good.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakeDevices.h"
#include "core/MIRTMod.h"
#include "core/tree/DeviceFactory.h"

namespace ModRootTest {

namespace {

using namespace CoreTest;
namespace MIRT = Interface::MIRTMod;

// The factory's root is taken before any test runs, so it is the process's
// first root whatever order the tests run in.
std::string firstRootIdentity;

// googletest takes ownership of the registered environment and calls SetUp once the run starts,
// after static initialization, so the string it writes to is already constructed.
class FirstRoot : public ::testing::Environment {
public:
    void SetUp() override { firstRootIdentity = Core::DeviceFactory().pRoot()->toString(); }
};

::testing::Environment* const firstRoot = ::testing::AddGlobalTestEnvironment(new FirstRoot);

// Drops the three characters of "MR:" and parses the rest, so "MR:12" gives 12. std::stoul throws
// if no digits follow.
unsigned int instanceNumber(Core::Device const& root)
{
    return static_cast<unsigned int>(std::stoul(root.toString().substr(3)));
}

// Each call goes through a new temporary factory, so getting the same root back shows that the
// root is not tied to one factory object.
TEST(ModRoot, FactoryMakesTheFirstRootOnce)
{
    EXPECT_EQ(firstRootIdentity, "MR:0");
    DevicePtr root = Core::DeviceFactory().pRoot();
    EXPECT_TRUE(root == Core::DeviceFactory().pRoot());
    EXPECT_EQ(root->toString(), "MR:0");
    EXPECT_TRUE(root->getDevicePtr() == root);
    EXPECT_EQ(root->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID), "MR:0");
}

// The two roots must be made back to back, since a root created between them would widen the gap
// beyond one.
TEST(ModRoot, EachNewRootTakesTheNextNumber)
{
    DevicePtr first = newRoot();
    DevicePtr second = newRoot();
    EXPECT_EQ(first->toString().substr(0, 3), "MR:");
    EXPECT_EQ(instanceNumber(*second), instanceNumber(*first) + 1);
    EXPECT_FALSE(first->operator==(*second));
    EXPECT_EQ(second->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID), second->toString());
}

TEST(ModRoot, PublishesTypeIdentityAndVersion)
{
    DevicePtr root = newRoot();
    std::vector<std::pair<std::string, std::string>> attributes;
    // Collected into a vector, so the comparison below checks the iteration order as well as the
    // contents and fails on an extra attribute.
    for (auto it = root->beginAttribute(); it != root->endAttribute(); ++it) {
        attributes.emplace_back(it->first, it->second.value.toString());
    }
    EXPECT_EQ(attributes, (std::vector<std::pair<std::string, std::string>>{
                              {"ATTR_NAME_MIRTMOD_VERSION", "6.15.11.0 2022-11-01"},
                              {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT"},
                              {"ATTR_NAME_UNIQUE_ID", root->toString()},
                          }));
}

// A clone shares the number and equals its source but takes no children along. With a use count of
// one, its only strong owner is the returned handle, so the clone's knowledge of its own handle
// must not keep it alive.
TEST(ModRoot, CopyKeepsIdentityAndOwnsItself)
{
    DevicePtr root = newRoot();
    root->receive(composite(1));
    unsigned int const number = instanceNumber(*root);

    DevicePtr copy = root->cloneImpl();
    ASSERT_TRUE(static_cast<bool>(copy));
    EXPECT_EQ(copy.use_count(), 1);
    EXPECT_EQ(copy->toString(), root->toString());
    EXPECT_TRUE(copy->operator==(*root));
    EXPECT_TRUE(copy->beginChild() == copy->endChild());
    EXPECT_EQ(copy->getValueFor(MIRT::ModRoot::ATTR_NAME_MIRTMOD_VERSION), "6.15.11.0 2022-11-01");
    EXPECT_TRUE(copy->getDevicePtr() == copy);
    // If the root is number 5, the clone is also 5 and this new root must be 6; a clone that used
    // up a number would make it 7.
    EXPECT_EQ(instanceNumber(*newRoot()), number + 1) << "copies do not move the counter";

    // The weak handle outlives the reset and reveals whether something still owns the copy, as a
    // strong self-reference would.
    std::weak_ptr<Core::Device> watch = copy.stdPtr();
    copy.reset();
    EXPECT_TRUE(watch.expired());
}

// The lookalike publishes the same unique id as the root, so equality cannot rest on that
// attribute alone.
TEST(ModRoot, OnlyARootEqualsARoot)
{
    DevicePtr root = newRoot();
    FakeComposite lookalike(0);
    lookalike.Receive(Core::Attribute(MIRT::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(root->toString())));
    EXPECT_FALSE(root->operator==(lookalike));
}

TEST(ModRoot, DispatchesOnlyToItsVisitor)
{
    DevicePtr root = newRoot();
    RecordingVisitor visitor;
    // The argument is a Core::Device, so overload resolution picks the base visit, and the call
    // reaches the ModRoot overload only by way of the device's own dispatch.
    EXPECT_TRUE(static_cast<bool>(visitor.visit(*root)));
    EXPECT_EQ(visitor.visited, (std::vector<std::string>{root->toString()}));

    struct Stranger : Core::VisitorDevice {};
    Stranger stranger;
    EXPECT_EQ(stranger.visit(*root).getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS),
              MIRT::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
}

TEST(MIRTMod, VersionAndVocabulary)
{
    EXPECT_EQ(MIRT::VersionMajor(), 6u);
    EXPECT_EQ(MIRT::VersionMinor(), 15u);
    EXPECT_EQ(MIRT::VersionBuild(), 11u);
    EXPECT_EQ(MIRT::VersionExternal(), 11u);
    EXPECT_EQ(MIRT::VersionInternal(), 0u);
    EXPECT_STREQ(MIRT::BuildDate(), "2022-11-01");
    // The revision has to be nine lowercase hexadecimal digits; the value itself is left open so
    // that it can change between builds.
    std::string const revision = MIRT::SCMRevision();
    EXPECT_EQ(revision.size(), 9u);
    EXPECT_EQ(revision.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_STREQ(MIRT::EventSourceTreeDelta::EVENT_SOURCE_MIRTMOD_TREE_DELTA, "EVENT_SOURCE_MIRTMOD_TREE_DELTA");
    EXPECT_STREQ(MIRT::Device::ATTR_NAME_TYPE, "ATTR_NAME_TYPE");
}

// Needs to be the first code in the process to call InitializeModule, because both flags are
// expected to be off at the start. The second call passes the opposite values, so either flag
// would show it if that call took effect.
TEST(MIRTMod, TheFirstInitializationHolds)
{
    EXPECT_FALSE(MIRT::debugXMLFileEnabled());
    EXPECT_FALSE(MIRT::profilingEnabled());
    MIRT::InitializeModule(true, false);
    EXPECT_TRUE(MIRT::debugXMLFileEnabled());
    EXPECT_FALSE(MIRT::profilingEnabled());
    MIRT::InitializeModule(false, true);
    EXPECT_TRUE(MIRT::debugXMLFileEnabled());
    EXPECT_FALSE(MIRT::profilingEnabled());
}

} // namespace

}  // namespace ModRootTest
