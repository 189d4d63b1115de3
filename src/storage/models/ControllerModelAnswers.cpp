// The command layer's storage adapter filter asks which controller model an
// adapter is and whether it may be driven as a RAID controller through
// AllowedControllerQuestions, since it cannot link the storage layer. This
// file installs the answers of the controller model data and of the
// allowed-controller list before main runs.
//
// The storage library's link interface names dravix_controller_model_answers
// as undefined, so every program that links the storage layer carries this
// file and its installer, whether or not it names anything of it.

#include <string>

#include "command/iterators/AllowedControllerQuestions.h"
#include "storage/models/WriteAllowedControllerDiscovery.h"

extern "C" void dravix_controller_model_answers();
extern "C" void dravix_controller_model_answers() {}

namespace Operations {

namespace {

class ControllerModelAnswers : public AllowedControllerQuestions {
public:
    ControllerModelAnswers() { Install(this); }
    ~ControllerModelAnswers() override { Install(nullptr); }

    std::string controllerIDTostring(std::string const& subsystemID,
                                     std::string const& vendorDeviceID) const override
    {
        return WriteAllowedControllerDiscovery::controllerIDTostring(subsystemID, vendorDeviceID);
    }
    bool isControllerEnabled(std::string const& model) const override
    {
        return WriteAllowedControllerDiscovery::isControllerEnabled(model);
    }
    bool isControllerDriverMismatch(std::string const& model,
                                    Interface::SysMod::Discovery::EnStorageAdapterType const& mode) const override
    {
        return WriteAllowedControllerDiscovery::isControllerDriverMismatch(model, mode);
    }
    bool isControllerNodeDisallowedBSG(std::string const& model, std::string const& node) const override
    {
        return WriteAllowedControllerDiscovery::isControllerNodeDisallowedBSG(model, node);
    }
};

ControllerModelAnswers const s_controllerModelAnswers;

} // namespace

} // namespace Operations
