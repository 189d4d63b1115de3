#pragma once

namespace TVKSDL_PRIVATE {

// Keys of the report parser's tables; each text equals its own name.
// The report header:
extern char const* const APPLICATION_NAME;
extern char const* const APPLICATION_VERSION;
extern char const* const MIRTAPI_VERSION;
extern char const* const TALLYMGR_VERSION;
extern char const* const TIMESTAMP;
// A RIS section:
extern char const* const DEVICE_NAMES;
extern char const* const RIS_SIGNATURE;
extern char const* const CTRL_SERIAL_NUMBER;

} // namespace TVKSDL_PRIVATE
