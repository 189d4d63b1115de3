#pragma once

// SCSI product ids (the 16-character, blank-padded inquiry product field) of
// the enclosures whose backplane processors support zoning: static zoning
// modes on the first two, SEP zoning on the three others.
inline constexpr char PRODUCT_ID_CANTLOR[] = "CANTLOR 12G SEP ";
inline constexpr char PRODUCT_ID_SKOLDER[] = "SKOLDER 12G SEP ";
inline constexpr char QV_PRODUCT_ID_GRISTAN15[] = "GRISTAN 15 SEP  ";
inline constexpr char QV_PRODUCT_ID_GRISTAN25[] = "GRISTAN 25 SEP  ";
inline constexpr char QV_PRODUCT_ID_GRISTAN30[] = "GRISTAN 30 SEP  ";

static_assert(sizeof PRODUCT_ID_CANTLOR == 17 && sizeof PRODUCT_ID_SKOLDER == 17 &&
                  sizeof QV_PRODUCT_ID_GRISTAN15 == 17 && sizeof QV_PRODUCT_ID_GRISTAN25 == 17 &&
                  sizeof QV_PRODUCT_ID_GRISTAN30 == 17,
              "SCSI product ids are 16 characters");
