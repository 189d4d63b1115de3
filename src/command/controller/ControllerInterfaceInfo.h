#pragma once

#include <cstdint>

#include "command/controller/SenseControllerCommand.h"
#include "command/controller/SubCommandClasses.h"

// The three 256-byte reads of opcode 80h, told apart by the parameter that
// every send stores: I2C information (10000h), MCTP information (20000h) and
// the out-of-band messaging interface (60000h). They share one read size
// record per controller.
template <class Trait, std::uint32_t Parameter>
using SenseControllerInterfaceInfo = SubCommandClass<SenseControllerCommand<Trait>, Trait, Parameter>;

class SenseI2CInfo : public SenseControllerInterfaceInfo<SenseI2CInfoTrait, 0x10000> {};
class SenseMCTPInfo : public SenseControllerInterfaceInfo<SenseMCTPInfoTrait, 0x20000> {};
class SenseOOBMessageInterface : public SenseControllerInterfaceInfo<SenseOOBMessageInterfaceTrait, 0x60000> {};
