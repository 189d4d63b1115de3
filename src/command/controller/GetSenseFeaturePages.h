#pragma once

#include "command/controller/SenseControllerCommand.h"

// Reads the controller's feature pages (opcode 61h, parameter FFFF0000h) into
// a 512-byte buffer, used as the controller returns it.
class GetSenseFeaturePages : public SenseControllerCommand<SenseFeaturePagesTrait> {
public:
    GetSenseFeaturePages() : SenseControllerCommand(0xFFFF0000u) {}
    ~GetSenseFeaturePages() override = default;
};
