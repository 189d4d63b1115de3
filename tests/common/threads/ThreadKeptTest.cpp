#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/threads/ThreadKept.h"

namespace {

struct Tag;
using Kept = Common::ThreadKept<std::string, Tag>;

TEST(ThreadKept, OneUserAtATimeHoldsTheThreadsObject)
{
    std::string* first = nullptr;
    {
        Kept user;
        ASSERT_TRUE(user.kept());
        user.get() = "left by the first user";
        first = &user.get();
        // A user nested in the first gets an object of its own.
        Kept nested;
        EXPECT_FALSE(nested.kept());
        EXPECT_NE(first, &nested.get());
        EXPECT_TRUE(nested.get().empty());
    }
    // Once the first is gone, the next user gets the same object back, as
    // the first left it.
    Kept next;
    ASSERT_TRUE(next.kept());
    EXPECT_EQ(first, &next.get());
    EXPECT_EQ("left by the first user", next.get());

    // Another thread keeps its own.
    std::thread([first] {
        Kept other;
        EXPECT_TRUE(other.kept());
        EXPECT_NE(first, &other.get());
        EXPECT_TRUE(other.get().empty());
    }).join();
}

} // namespace
