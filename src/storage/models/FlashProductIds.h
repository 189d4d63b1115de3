#pragma once

// SCSI product ids (the 16-character, blank-padded inquiry product field) of
// the maker's enclosures, backplanes and expanders that the backplane
// processor (SEP) flash rules name beside those of ProductIds.h and
// ZoningProductIds.h. One family id is shorter: it is the id a product family
// is flashed under. Configuration data, compared by exact text.

inline constexpr char PRODUCT_ID_SNORVA[] = "Snorva 12G BP   ";
inline constexpr char PRODUCT_ID_GALLOCK[] = "Gallock 12G SEP ";
inline constexpr char PRODUCT_ID_FLORTAN[] = "Flortan 12G SEP ";
inline constexpr char PRODUCT_ID_YELDRIN[] = "Yeldrin Encl    ";
inline constexpr char PRODUCT_ID_WORRAN[] = "Worran Encl     ";
inline constexpr char PRODUCT_ID_ALDERIC[] = "Alderic BP      ";
inline constexpr char PRODUCT_ID_BREVAN[] = "Brevan BP       ";
inline constexpr char PRODUCT_ID_CORLAX[] = "Corlax Encl     ";
inline constexpr char PRODUCT_ID_DUNMERE[] = "Dunmere Encl    ";
inline constexpr char PRODUCT_ID_ELSVAR[] = "Elsvar Encl     ";
inline constexpr char PRODUCT_ID_FENNOC[] = "Fennoc BP       ";
inline constexpr char PRODUCT_ID_GARVET[] = "Garvet BP       ";
inline constexpr char PRODUCT_ID_HALBRIN[] = "Halbrin BP      ";
inline constexpr char PRODUCT_ID_ISTRAL[] = "Istral BP       ";
inline constexpr char PRODUCT_ID_JOLVAN[] = "Jolvan BP       ";
inline constexpr char PRODUCT_ID_KELMOR[] = "Kelmor BP       ";
inline constexpr char PRODUCT_ID_LURRAN[] = "Lurran BP       ";
inline constexpr char PRODUCT_ID_MERROW[] = "Merrow Encl     ";
// The family id of the Vestrik backplanes: 10 characters.
inline constexpr char PRODUCT_ID_VESTRIK_FAMILY[] = "Vestrik BP";

// The product id under which a SEP of a product outside the flash product
// table is flashed, when flashing such SEPs is allowed.
inline constexpr char PRODUCT_ID_GENERIC_SEP[] = "GENERIC SEP     ";

static_assert(sizeof PRODUCT_ID_SNORVA == 17 && sizeof PRODUCT_ID_GALLOCK == 17 && sizeof PRODUCT_ID_FLORTAN == 17 &&
                  sizeof PRODUCT_ID_YELDRIN == 17 && sizeof PRODUCT_ID_WORRAN == 17 &&
                  sizeof PRODUCT_ID_ALDERIC == 17 && sizeof PRODUCT_ID_BREVAN == 17 &&
                  sizeof PRODUCT_ID_CORLAX == 17 && sizeof PRODUCT_ID_DUNMERE == 17 &&
                  sizeof PRODUCT_ID_ELSVAR == 17 && sizeof PRODUCT_ID_FENNOC == 17 &&
                  sizeof PRODUCT_ID_GARVET == 17 && sizeof PRODUCT_ID_HALBRIN == 17 &&
                  sizeof PRODUCT_ID_ISTRAL == 17 && sizeof PRODUCT_ID_JOLVAN == 17 &&
                  sizeof PRODUCT_ID_KELMOR == 17 && sizeof PRODUCT_ID_LURRAN == 17 &&
                  sizeof PRODUCT_ID_MERROW == 17 && sizeof PRODUCT_ID_GENERIC_SEP == 17,
              "product ids are 16 characters");
static_assert(sizeof PRODUCT_ID_VESTRIK_FAMILY == 11, "the Vestrik family id is 10 characters");
