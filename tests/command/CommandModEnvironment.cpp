// Every test process starts the command module first, with profiling off, as
// the program does: the catalogue then holds the first registry records and
// the standard type proxies are listed.
#include <gtest/gtest.h>

#include "command/CommandMod.h"

namespace {

class CommandModEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Interface::CommandMod::InitializeModule(false); }
};

::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new CommandModEnvironment);

}  // namespace
