#pragma once

namespace TVKSDL {

// The output forms of a finished report. Any other value is valid and asks
// for no output.
enum EDiagOutputType : int {
    SDLOutputHTML = 0,      // HTML fragment for the report viewer page
    SDLOutputSSDScript = 1, // SSD wear-gauge script data
    SDLOutputXML = 2,       // XML report (without its declaration line)
    SDLOutputText = 3,      // plain-text report (or SSD wear-gauge text)
};

} // namespace TVKSDL
