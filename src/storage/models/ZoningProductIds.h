#pragma once

// SCSI product ids (the 16-character, blank-padded inquiry product field) of
// the enclosures whose backplane processors support zoning: static zoning
// modes on the first two, SEP zoning on the three others. The firmware
// flash operations compare with the same Cantlor and Skolder ids; the three
// Gristan ids are the members of the Gristan family (PRODUCT_ID_GRISTAN) that
// SepUtils::getProductId reduces.
inline constexpr char PRODUCT_ID_CANTLOR[] = "CANTLOR 12G SEP ";
inline constexpr char PRODUCT_ID_SKOLDER[] = "SKOLDER 12G SEP ";
inline constexpr char QV_PRODUCT_ID_GRISTAN15[] = "Gristan 15 LFF  ";
inline constexpr char QV_PRODUCT_ID_GRISTAN25[] = "Gristan 25 SFF  ";
inline constexpr char QV_PRODUCT_ID_GRISTAN30[] = "Gristan 30 SFF  ";

static_assert(sizeof PRODUCT_ID_CANTLOR == 17 && sizeof PRODUCT_ID_SKOLDER == 17 &&
                  sizeof QV_PRODUCT_ID_GRISTAN15 == 17 && sizeof QV_PRODUCT_ID_GRISTAN25 == 17 &&
                  sizeof QV_PRODUCT_ID_GRISTAN30 == 17,
              "SCSI product ids are 16 characters");
