// Every test process starts the command module first, as the program does:
// the structure registry then holds the controller structure catalogue and
// the standard type proxies are listed.
#include <gtest/gtest.h>

#include "command/CommandMod.h"

namespace {

class ModuleEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Interface::CommandMod::InitializeModule(false); }
};

::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);

} // namespace
