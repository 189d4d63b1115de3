/*
 * Exercises the reference-counted handle through its public operations. Most ownership tests hand
 * it an object whose destructor bumps a counter owned by the test, so a missed or repeated
 * destruction shows up as a wrong number. Inner scopes and explicit resets decide when each handle
 * lets go, and use counts are read in between. The last test does the same with eight threads
 * copying one handle.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "common/containers/SharedPtr.h"

namespace {

// Holds the counter by reference, so the int must be declared before the handles and outlive them.
struct Counted {
    explicit Counted(int& counter) : deaths(counter) {}
    virtual ~Counted() { ++deaths; }
    int& deaths;
};

struct Derived : Counted {
    Derived(int& counter, int& derivedCounter) : Counted(counter), derivedDeaths(derivedCounter) {}
    // Runs before the base destructor, so destroying one Derived raises both counters by one.
    ~Derived() override { ++derivedDeaths; }
    int& derivedDeaths;
};

TEST(SharedPtr, EmptyHandlesAreUsableAndEqual)
{
    Common::shared_ptr<int> a;
    Common::shared_ptr<int> b(static_cast<int*>(nullptr));
    EXPECT_FALSE(a);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == nullptr);
    a.reset();
    a = b;
    EXPECT_EQ(nullptr, a.get());
}

TEST(SharedPtr, LastHandleDestroysTheObjectOnce)
{
    int deaths = 0;
    {
        Common::shared_ptr<Counted> owner(new Counted(deaths));
        {
            Common::shared_ptr<Counted> c1 = owner;
            Common::shared_ptr<Counted> c2(c1);
            EXPECT_EQ(3, owner.use_count());
        }
        EXPECT_EQ(0, deaths);
        EXPECT_EQ(1, owner.use_count());
    }
    EXPECT_EQ(1, deaths);
}

TEST(SharedPtr, AssignmentWithinOneGroupChangesNothing)
{
    int deaths = 0;
    Common::shared_ptr<Counted> a(new Counted(deaths));
    Common::shared_ptr<Counted> b = a;
    // Going through a reference turns the next assignment into a true self-assignment, which must
    // not release the object first.
    Common::shared_ptr<Counted>& alias = a;
    a = alias;
    a = b;
    b = a;
    EXPECT_EQ(0, deaths);
    EXPECT_EQ(2, a.use_count());

    a = Common::shared_ptr<Counted>();
    EXPECT_EQ(0, deaths);
    b = Common::shared_ptr<Counted>();
    EXPECT_EQ(1, deaths);
}

TEST(SharedPtr, ResetDropsOnlyThisShare)
{
    int deaths = 0;
    Common::shared_ptr<Counted> a(new Counted(deaths));
    Common::shared_ptr<Counted> b = a;
    a.reset();
    EXPECT_FALSE(a);
    EXPECT_EQ(0, deaths);
    EXPECT_EQ(1, b.use_count());
    b.reset();
    EXPECT_EQ(1, deaths);
    // Resetting a handle that is already empty must not release anything a second time.
    b.reset();
    EXPECT_EQ(1, deaths);
}

TEST(SharedPtr, EqualityIsObjectIdentity)
{
    Common::shared_ptr<int> a(new int(5));
    Common::shared_ptr<int> b(new int(5));
    Common::shared_ptr<int> c = a;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a == c);
}

TEST(SharedPtr, BaseHandleDestroysTheDerivedObject)
{
    int deaths = 0, derivedDeaths = 0;
    {
        Common::shared_ptr<Counted> base(new Derived(deaths, derivedDeaths));
        Common::shared_ptr<Derived> back = Common::dynamic_pointer_cast<Derived>(base);
        EXPECT_TRUE(back == base);
        EXPECT_EQ(2, base.use_count());
        struct Other : Counted {
            using Counted::Counted;
        };
        // The object is a Derived, not an Other, so the failed cast yields an empty handle instead
        // of a mistyped one.
        EXPECT_FALSE(Common::dynamic_pointer_cast<Other>(base));
    }
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(1, derivedDeaths);
}

TEST(SharedPtr, FrontEndNameIsTheSameType)
{
    static_assert(std::is_same_v<TVKCOMMON::shared_ptr<int>, Common::shared_ptr<int>>);
    TVKCOMMON::shared_ptr<int> p = Common::make_shared<int>(3);
    EXPECT_EQ(3, *p);
}

TEST(SharedPtr, ByteArrayIsFreedWithTheArrayForm)
{
    // Memory from new[] must be released with delete[], so the handle is given its own deleter.
    Common::shared_ptr<unsigned char> bytes(new unsigned char[64](), [](unsigned char* p) { delete[] p; });
    Common::shared_ptr<unsigned char> copy = bytes;
    copy.get()[63] = 1;
    EXPECT_EQ(1, bytes.get()[63]);
}

// Copies and releases one object's handles from several threads at once: a
// count that is not updated atomically loses increments or decrements here,
// which destroys the object early (a use after free under the sanitizer) or
// never.
TEST(SharedPtr, CountStaysExactUnderConcurrentCopies)
{
    std::atomic<int> deaths{0};
    struct Node {
        explicit Node(std::atomic<int>& d) : deaths(d) {}
        ~Node() { ++deaths; }
        std::atomic<int>& deaths;
        int payload = 42;
    };
    Common::shared_ptr<Node> shared(new Node(deaths));
    std::atomic<bool> go{false};
    std::atomic<long> checksum{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            // Holds the threads back until all have been created, so their copy loops overlap as
            // much as possible.
            while (!go)
                std::this_thread::yield();
            long sum = 0;
            for (int i = 0; i < 20000; ++i) {
                Common::shared_ptr<Node> copy = shared;
                Common::shared_ptr<Node> second;
                // Assigning to an empty handle adds a share by another path than the copy above;
                // both shares end with the iteration.
                second = copy;
                sum += second->payload;
            }
            checksum += sum;
        });
    }
    go = true;
    for (auto& t : threads)
        t.join();
    // 8 threads times 20000 reads of 42 make 6720000; any other sum means a payload was read
    // wrongly.
    EXPECT_EQ(8L * 20000 * 42, checksum.load());
    EXPECT_EQ(1, shared.use_count());
    EXPECT_EQ(0, deaths.load());
    shared.reset();
    EXPECT_EQ(1, deaths.load());
}

} // namespace
