#include "command/iterators/AllowedControllerQuestions.h"

namespace {

// A program without controller model data.
class NoControllerModels : public AllowedControllerQuestions {
public:
    std::string controllerIDTostring(std::string const&, std::string const&) const override { return ""; }
    bool isControllerEnabled(std::string const&) const override { return false; }
    bool isControllerDriverMismatch(std::string const&,
                                    Interface::SysMod::Discovery::EnStorageAdapterType const&) const override
    {
        return false;
    }
    bool isControllerNodeDisallowedBSG(std::string const&, std::string const&) const override { return false; }
};

NoControllerModels const s_noControllerModels;
AllowedControllerQuestions const* s_installed = nullptr;

}  // namespace

AllowedControllerQuestions const& AllowedControllerQuestions::Current()
{
    return s_installed != nullptr ? *s_installed : s_noControllerModels;
}

void AllowedControllerQuestions::Install(AllowedControllerQuestions const* questions)
{
    s_installed = questions;
}
