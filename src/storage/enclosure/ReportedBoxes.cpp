#include "storage/enclosure/ReportedBoxes.h"

#include "command/controller/BmicCommandCatalogue.h"
#include "command/controller/SenseControllerCommand.h"
#include "storage/enclosure/PlausibleBusParameters.h"

namespace Operations {

namespace {

constexpr unsigned LAST_BOX_INDEX = 15;

} // namespace

void forEachReportedBox(BMICDevice& sender, unsigned enclosures,
                        std::function<void(Common::copy_ptr<_SENSE_BUS_PARAMETERS> const&)> const& take)
{
    unsigned found = 0;
    for (unsigned box = 0; found < enclosures && box <= LAST_BOX_INDEX; ++box) {
        SenseControllerCommand<SenseBusParametersTrait> sense(box);
        if (!PlausibleBusParameters::read(sense, sender)) {
            continue;
        }
        _SENSE_BUS_PARAMETERS const& bus = *sense.buffer();
        if (bus.bInquiryValid == 0 && bus.bBayCount == 0 && bus.bExpanderCount == 0) {
            continue;
        }
        take(sense.buffer());
        ++found;
    }
}

} // namespace Operations
