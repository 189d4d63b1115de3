#pragma once

#include <functional>
#include <string>

#include "common/streams/OutputStream.h"

namespace TVKSDL_PRIVATE {

// Passes every byte on to `out` with each occurrence of `needle` replaced by
// `replacement`, found left to right without overlaps as in one replace over
// the whole text, however the text is cut into writes. Up to
// needle.size() - 1 bytes are held back until the next write or Finish.
class ReplacingStream : public Common::OutputStream {
public:
    ReplacingStream(Common::OutputStream& out, std::string needle, std::string replacement);
    // `replaced` is called before each replacement is passed on.
    ReplacingStream(Common::OutputStream& out, std::string needle, std::string replacement,
                    std::function<void()> replaced);
    ReplacingStream(ReplacingStream const&) = delete;
    ReplacingStream& operator=(ReplacingStream const&) = delete;

    void Accept(char const* data, unsigned long const& length) override;
    // Passes on what is held back; later writes go straight on again.
    void Finish();

private:
    Common::OutputStream& m_out;
    std::string m_needle;
    std::string m_replacement;
    std::string m_pending;
    std::function<void()> m_replaced;
};

} // namespace TVKSDL_PRIVATE
