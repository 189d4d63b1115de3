#include "command/ata/ATARequestSense.h"

ATARequestSense::ATARequestSense()
{
    PassThrough(true);
    SetNonDataCommand(0x0B, 0x00, 0x00);
}
