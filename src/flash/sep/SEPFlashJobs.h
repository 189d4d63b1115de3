#pragma once

#include <memory>
#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"
#include "flash/download/ImageView.h"
#include "flash/sep/FlashProductInfo.h"
#include "flash/sep/SEPFlashThreadable.h"

// What the SEP firmware flash does per SEP before and around its job.
namespace Flash {

// The record a run starts from before the product's own: mode 0xEF, chunks
// of 4096, a 20 ms reset wait, no reset after errors, sorted.
FlashProductInfo DefaultFlashProductInfo();

// True when the SEP may be flashed: registered for flashing and at its
// product's minimum revision. Otherwise false with `refusal` set to
// ATTR_VALUE_STATUS_FAILURE, ATTR_NAME_OPERATION_FAILURE_REASON (the
// filter's reason) and the SEP's unique id.
bool AcceptsSEP(Common::shared_ptr<Core::Device> const& sep, Core::OperationReturn& refusal);

// True when the product's download can take the image whole: a mode 0xEF
// product whose images are no raw bytes needs S-record text that parses to
// its end. Otherwise false with `result` set to
// ATTR_VALUE_STATUS_ARGUMENT_INVALID naming `argument`.
bool AcceptsImage(FlashProductInfo const& record, std::string const& productId, ImageView const& image,
                  char const* argument, Core::OperationReturn& result);

// The job of the record's flash mode (0xEF, 7, 0x0E); null for another
// mode. A mode 0xEF job records the SEP's identity now.
std::unique_ptr<SEPFlashThreadable> MakeSEPFlashJob(FlashProductInfo const& record,
                                                    Common::shared_ptr<Core::Device> const& sep,
                                                    std::string const& productId, ImageView const& image,
                                                    bool behindArrayController);

// The SEP's unique id into the job's result (into `result`), unless empty.
void PublishUniqueId(SEPFlashThreadable& job);
void PublishUniqueId(Common::shared_ptr<Core::Device> const& sep, Core::OperationReturn& result);

} // namespace Flash
