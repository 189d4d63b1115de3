#pragma once

// SCSI product ids (the 16-character, blank-padded inquiry product field) of
// the maker's enclosure, expander and backplane families, as the operations
// that decide by product compare them. A family id stands for every product
// id that SepUtils::getProductId reduces to it.

// Expander families; their ids begin "IE " (internal) and "EE " (external).
inline constexpr char PRODUCT_ID_IDP_INTERNAL_EXPANDER[] = "IE IDP Expander ";
inline constexpr char PRODUCT_ID_IDP_EXTERNAL_EXPANDER[] = "EE IDP Expander ";

inline constexpr char PRODUCT_ID_GRISTAN[] = "Gristan BP      ";
inline constexpr char PRODUCT_ID_MUNDRO[] = "Mundro BP       ";
inline constexpr char PRODUCT_ID_PRONKEL[] = "Pronkel Encl    ";
inline constexpr char PRODUCT_ID_MORLIND[] = "Morlind BP      ";
inline constexpr char PRODUCT_ID_BOSKAR[] = "Boskar Encl     ";

// Backplane and expander families whose processors keep sub-component NVRAM
// (Fentral: the expander chip revision instead).
inline constexpr char PRODUCT_ID_FENTRAL[] = "Fentral Exp     ";
inline constexpr char PRODUCT_ID_DOLMANT[] = "Dolmant BP      ";
inline constexpr char PRODUCT_ID_DRENNIC[] = "Drennic BP      ";
inline constexpr char PRODUCT_ID_TEMBROS[] = "Tembros BP      ";
inline constexpr char PRODUCT_ID_ULMARCH[] = "Ulmarch BP      ";
inline constexpr char PRODUCT_ID_PRUDLAN[] = "Prudlan BP      ";
inline constexpr char PRODUCT_ID_CRAVISH[] = "Cravish BP      ";
inline constexpr char PRODUCT_ID_HORBLIN[] = "Horblin BP      ";
static_assert(sizeof PRODUCT_ID_FENTRAL == 17 && sizeof PRODUCT_ID_DOLMANT == 17 && sizeof PRODUCT_ID_DRENNIC == 17 &&
                  sizeof PRODUCT_ID_TEMBROS == 17 && sizeof PRODUCT_ID_ULMARCH == 17 &&
                  sizeof PRODUCT_ID_PRUDLAN == 17 && sizeof PRODUCT_ID_CRAVISH == 17 &&
                  sizeof PRODUCT_ID_HORBLIN == 17,
              "product ids are 16 characters");

// The two members of the Morlind family.
inline constexpr char PRODUCT_ID_MORLIND_LFF_1[] = "Morlind LFF 1   ";
inline constexpr char PRODUCT_ID_MORLIND_SFF_1[] = "Morlind SFF 1   ";

static_assert(sizeof PRODUCT_ID_IDP_INTERNAL_EXPANDER == 17 && sizeof PRODUCT_ID_IDP_EXTERNAL_EXPANDER == 17 &&
              sizeof PRODUCT_ID_GRISTAN == 17 && sizeof PRODUCT_ID_MUNDRO == 17 && sizeof PRODUCT_ID_PRONKEL == 17 &&
              sizeof PRODUCT_ID_MORLIND == 17 && sizeof PRODUCT_ID_BOSKAR == 17 &&
              sizeof PRODUCT_ID_MORLIND_LFF_1 == 17 && sizeof PRODUCT_ID_MORLIND_SFF_1 == 17,
              "product ids are 16 characters");
