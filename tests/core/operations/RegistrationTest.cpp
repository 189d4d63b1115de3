/*
 * Checks how operations become attached to device classes. RegisterSchema() ties a type name to an
 * operation list, and RegisterOperation() permits a pair of type and operation and, if asked,
 * attaches an object to that list at once. Core::Device::RegisterOperation() attaches a permitted
 * pair later, by name. The tests read the outcome from the static list of each Klass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/operations/DeviceOperation.h"
#include "core/operations/DeviceOperationRegistration.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/tree/Device.h"

namespace {

// Registration tables are process-wide and only grow, so every test uses type
// and operation names of its own.

template <int Tag>
class Klass : public DeviceOperationRegistry<Klass<Tag>> {};

// Each tag gives a separate class with its own name: NamedOperation<3> answers "OPERATION_READ_3".
// Using a tag again therefore means registering the same operation again.
template <int Tag>
class NamedOperation : public Core::DeviceOperation {
public:
    NamedOperation() : DeviceOperation(TYPE_MODIFIER_DEFAULT) {}
    std::string nameImpl() const override { return "OPERATION_READ_" + std::to_string(Tag); }
    int eTypeImpl() const override { return OPERATION_TYPE_READ; }
};

// An operation of another class that takes the name of NamedOperation<Tag>.
template <int Tag>
class Impostor : public Core::DeviceOperation {
public:
    Impostor() : DeviceOperation(TYPE_MODIFIER_DEFAULT) {}
    std::string nameImpl() const override { return "OPERATION_READ_" + std::to_string(Tag); }
    int eTypeImpl() const override { return OPERATION_TYPE_WRITE; }
};

// The operation has to be named in the call, since there is no parameter to deduce it from. Two
// calls give two creator objects, so a repeated registration cannot be recognised by the creator's
// address.
template <class Operation>
Common::shared_ptr<DeviceOperationCreatorBase> creator()
{
    return Common::shared_ptr<DeviceOperationCreatorBase>(new DeviceOperationCreator<Operation>());
}

// Gives plain pointers to the attached objects, in list order, for counting and comparing. The
// list keeps ownership, so they must not be deleted.
template <class Class>
std::vector<Core::DeviceOperation*> listed()
{
    std::vector<Core::DeviceOperation*> operations;
    for (auto it = Class::sm_operations.begin(); it != Class::sm_operations.end(); ++it) {
        operations.push_back(it->get());
    }
    return operations;
}

TEST(Registration, AutoRegisterAttachesOneOperationObjectPerClass)
{
    RegisterSchema("TYPE_A1", &Klass<1>::sm_operations);
    RegisterSchema("TYPE_A2", &Klass<2>::sm_operations);
    RegisterOperation("TYPE_A1", creator<NamedOperation<1>>(), true);
    RegisterOperation("TYPE_A2", creator<NamedOperation<1>>(), true);

    ASSERT_EQ(listed<Klass<1>>().size(), 1u);
    ASSERT_EQ(listed<Klass<2>>().size(), 1u);
    // One operation class serves both types, but each list receives an object of its own.
    EXPECT_NE(listed<Klass<1>>()[0], listed<Klass<2>>()[0]);
    EXPECT_EQ(listed<Klass<1>>()[0]->name(), "OPERATION_READ_1");
}

TEST(Registration, RegisteringAgainIsHarmless)
{
    RegisterSchema("TYPE_B", &Klass<3>::sm_operations);
    RegisterSchema("TYPE_B", &Klass<4>::sm_operations); // the first list stays

    // A pair permitted without attaching is not attached by a second call.
    RegisterOperation("TYPE_B", creator<NamedOperation<3>>(), false);
    RegisterOperation("TYPE_B", creator<NamedOperation<3>>(), true);
    EXPECT_TRUE(listed<Klass<3>>().empty());

    // Attaching by name attaches once.
    Core::Device::RegisterOperation("TYPE_B", "OPERATION_READ_3");
    Core::Device::RegisterOperation("TYPE_B", "OPERATION_READ_3");
    EXPECT_EQ(listed<Klass<3>>().size(), 1u);
    EXPECT_TRUE(listed<Klass<4>>().empty());

    // An operation attached at registration is not doubled by name.
    RegisterOperation("TYPE_B", creator<NamedOperation<4>>(), true);
    Core::Device::RegisterOperation("TYPE_B", "OPERATION_READ_4");
    // Two objects in all: OPERATION_READ_3, attached by name, and OPERATION_READ_4, attached at
    // registration.
    EXPECT_EQ(listed<Klass<3>>().size(), 2u);
}

TEST(Registration, AttachingByNameNeedsAPermittedPairAndAKnownClass)
{
    RegisterSchema("TYPE_C", &Klass<5>::sm_operations);
    RegisterOperation("TYPE_C", creator<NamedOperation<5>>(), false);

    // The two calls fail for different reasons: the first has a known class but an operation never
    // permitted for it, the second a class with no list at all.
    Core::Device::RegisterOperation("TYPE_C", "OPERATION_READ_UNKNOWN"); // never permitted
    Core::Device::RegisterOperation("TYPE_NEVER_REGISTERED", "OPERATION_READ_5");
    EXPECT_TRUE(listed<Klass<5>>().empty());

    // A pair permitted before its class is registered can be attached later.
    RegisterOperation("TYPE_C_LATE", creator<NamedOperation<6>>(), true);
    RegisterSchema("TYPE_C_LATE", &Klass<6>::sm_operations);
    // The request to attach found no list at the time, and registering the class afterwards does
    // not catch up on it. The pair stays permitted, so the call by name below can still attach it.
    EXPECT_TRUE(listed<Klass<6>>().empty());
    Core::Device::RegisterOperation("TYPE_C_LATE", "OPERATION_READ_6");
    ASSERT_EQ(listed<Klass<6>>().size(), 1u);
    EXPECT_EQ(listed<Klass<6>>()[0]->name(), "OPERATION_READ_6");
}

TEST(Registration, TwoDifferentOperationsWithOneNameAreRefused)
{
    RegisterSchema("TYPE_D1", &Klass<7>::sm_operations);
    RegisterSchema("TYPE_D2", &Klass<8>::sm_operations);
    RegisterOperation("TYPE_D1", creator<NamedOperation<7>>(), true);
    // Impostor<7> also answers "OPERATION_READ_7", a name already held by NamedOperation<7>. The
    // conflict is found across types, although TYPE_D2 has no operation yet.
    RegisterOperation("TYPE_D2", creator<Impostor<7>>(), true);

    EXPECT_EQ(listed<Klass<7>>().size(), 1u);
    EXPECT_TRUE(listed<Klass<8>>().empty()) << "the impostor is not attached";
    // An attempt by name shows whether the refused call left a permitted pair behind; if it had,
    // this would attach an object.
    Core::Device::RegisterOperation("TYPE_D2", "OPERATION_READ_7");
    EXPECT_TRUE(listed<Klass<8>>().empty()) << "nor is its pair permitted";

    // The same operation class under its own name stays welcome elsewhere.
    RegisterOperation("TYPE_D2", creator<NamedOperation<7>>(), true);
    ASSERT_EQ(listed<Klass<8>>().size(), 1u);
    // The name alone could not tell the two classes apart. The type can, since the impostor would
    // answer OPERATION_TYPE_WRITE.
    EXPECT_EQ(listed<Klass<8>>()[0]->eType(), Core::DeviceOperation::OPERATION_TYPE_READ);
}

TEST(Registration, NamesHaveNoLengthLimit)
{
    // The two type names agree in their first 300 characters and differ only by the added X. If
    // names were cut to a fixed size they would fall together, and the list of Klass<10> would
    // stay empty.
    std::string const longName(300, 'T');
    RegisterSchema(longName, &Klass<9>::sm_operations);
    RegisterOperation(longName, creator<NamedOperation<9>>(), true);
    EXPECT_EQ(listed<Klass<9>>().size(), 1u);
    RegisterSchema(longName + "X", &Klass<10>::sm_operations);
    RegisterOperation(longName + "X", creator<NamedOperation<9>>(), true);
    EXPECT_EQ(listed<Klass<10>>().size(), 1u) << "a name differing after 100 characters is another class";
}

} // namespace
