/*
 * Defines the texts the report parser files its values under; storing and looking up both go
 * through these constants, so the two sides cannot differ.
 */
#include "sdl/readers/ReportKeys.h"

namespace TVKSDL_PRIVATE {

char const* const APPLICATION_NAME = "APPLICATION_NAME";
char const* const APPLICATION_VERSION = "APPLICATION_VERSION";
char const* const MIRTAPI_VERSION = "MIRTAPI_VERSION";
char const* const TALLYMGR_VERSION = "TALLYMGR_VERSION";
char const* const TIMESTAMP = "TIMESTAMP";
char const* const DEVICE_NAMES = "DEVICE_NAMES";
char const* const RIS_SIGNATURE = "RIS_SIGNATURE";
char const* const CTRL_SERIAL_NUMBER = "CTRL_SERIAL_NUMBER";

} // namespace TVKSDL_PRIVATE
