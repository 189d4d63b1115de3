/*
 * Checks the result object of an operation, whose truth is worked out from its status attribute
 * each time it is asked. A default-built result is a success, and only the exact success text
 * counts as one. Comparison uses that truth alone and ignores the other attributes, also when
 * results are held in a list inside an AttributeValue.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/containers/List.h"
#include "common/text/Concat.h"
#include "core/MIRTModVocabulary.h"
#include "core/attributes/AttributeValue.h"
#include "core/operations/OperationReturn.h"

namespace OperationReturnTest {

namespace {

using namespace Interface::MIRTMod::OperationReturn;
using Core::Attribute;
using Core::AttributeValue;
using Core::OperationReturn;

TEST(OperationReturn, TruthFollowsTheWholeStatusText)
{
    EXPECT_TRUE(static_cast<bool>(OperationReturn()));
    EXPECT_FALSE(static_cast<bool>(OperationReturn(ATTR_VALUE_STATUS_FAILURE)));

    // An empty status is stored as given and counts as failure. It is not replaced by the default
    // success.
    OperationReturn empty{std::string()};
    EXPECT_FALSE(static_cast<bool>(empty));
    EXPECT_TRUE(empty.hasAttribute(ATTR_NAME_STATUS));

    OperationReturn result(ATTR_VALUE_STATUS_FAILURE);
    result.Receive(Attribute(ATTR_NAME_STATUS, AttributeValue(ATTR_VALUE_STATUS_SUCCESS)));
    EXPECT_TRUE(static_cast<bool>(result));
    // This text begins with the success text, so a test of the prefix alone would wrongly accept
    // it.
    std::string const longer = Common::Concat({ATTR_VALUE_STATUS_SUCCESS, "_X"});
    result.Receive(Attribute(ATTR_NAME_STATUS, AttributeValue(longer)));
    EXPECT_FALSE(static_cast<bool>(result));

    OperationReturn cleared;
    // Without any status the result is false, unlike a default-built one.
    cleared.Clear(ATTR_NAME_STATUS);
    EXPECT_FALSE(static_cast<bool>(cleared));
    EXPECT_EQ(OperationReturn().toString(), "");
}

TEST(OperationReturn, ResultsCompareBySuccessOnly)
{
    OperationReturn failure(ATTR_VALUE_STATUS_FAILURE);
    OperationReturn notSupported(ATTR_VALUE_STATUS_NOT_SUPPORTED);
    OperationReturn detailed;
    detailed.Receive(Attribute(ATTR_NAME_OPERATION_NAME, AttributeValue("OPERATION_X")));
    EXPECT_TRUE(failure == notSupported);
    EXPECT_TRUE(OperationReturn() == detailed);
    EXPECT_FALSE(failure == detailed);

    Common::list<OperationReturn> twoSuccesses;
    twoSuccesses.push_back(OperationReturn());
    twoSuccesses.push_back(detailed);
    Common::list<OperationReturn> successAndFailure;
    successAndFailure.push_back(OperationReturn());
    successAndFailure.push_back(failure);
    AttributeValue const held(twoSuccesses);
    // Each success renders as empty text and the list joins its elements with a blank, so two of
    // them give a single blank.
    EXPECT_EQ(held.value.toString(), " ");
    EXPECT_FALSE(held == AttributeValue(successAndFailure));
}

TEST(OperationReturn, CopiesAreIndependent)
{
    OperationReturn source(ATTR_VALUE_STATUS_FAILURE);
    source.Receive(Attribute(ATTR_NAME_SCSI_STATUS, AttributeValue(2u)));
    OperationReturn copy(source);
    copy.Receive(Attribute(ATTR_NAME_SCSI_STATUS, AttributeValue(8u)));
    OperationReturn assigned;
    assigned = source;
    // Going through a reference assigns the object to itself without the compiler seeing it
    // plainly. The attributes must survive, so the SCSI status still reads 2.
    OperationReturn& self = assigned;
    assigned = self;
    EXPECT_EQ(source.getValueFor(ATTR_NAME_SCSI_STATUS), "2");
    EXPECT_EQ(assigned.getValueFor(ATTR_NAME_SCSI_STATUS), "2");
    EXPECT_FALSE(static_cast<bool>(assigned));
}

} // namespace

}  // namespace OperationReturnTest
