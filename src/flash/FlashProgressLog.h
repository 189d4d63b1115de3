#pragma once

// The debug logger's level of the flash operations' progress messages.
inline constexpr int LOG_PROGRESS = 2;
