/*
 * Replaces a text in a stream by appending each write to the undecided tail of the earlier ones,
 * searching the joined text and passing on what is settled. Finish has to follow the last write,
 * or the kept tail never reaches the output.
 */
#include "sdl/report/ReplacingStream.h"

#include <utility>

#include "sdl/report/ReportWriting.h"

namespace TVKSDL_PRIVATE {

ReplacingStream::ReplacingStream(Common::OutputStream& out, std::string needle, std::string replacement)
    : m_out(out), m_needle(std::move(needle)), m_replacement(std::move(replacement))
{
}

ReplacingStream::ReplacingStream(Common::OutputStream& out, std::string needle, std::string replacement,
                                 std::function<void()> replaced)
    : m_out(out), m_needle(std::move(needle)), m_replacement(std::move(replacement)), m_replaced(std::move(replaced))
{
}

void ReplacingStream::Accept(char const* data, unsigned long const& length)
{
    if (data == nullptr || length == 0)
        return;
    // An empty needle would match at every position without advancing the loop below.
    if (m_needle.empty()) {
        Write(m_out, std::string_view(data, length));
        return;
    }
    // With needle "abc", writing "xxab" passes on "xx" and keeps "ab"; then "cd" completes the
    // match, the replacement goes out and "d" is kept.
    m_pending.append(data, length);
    std::string_view const text(m_pending);
    std::size_t from = 0;
    for (std::size_t at = text.find(m_needle); at != std::string_view::npos; at = text.find(m_needle, from)) {
        Write(m_out, text.substr(from, at - from));
        if (m_replaced)
            m_replaced();
        Write(m_out, m_replacement);
        // The search resumes behind the match, so a replacement containing the needle is not
        // replaced again.
        from = at + m_needle.size();
    }
    // What follows the last match may begin an occurrence the next write
    // completes: the last needle.size() - 1 bytes stay.
    std::size_t const keep = std::min(text.size() - from, m_needle.size() - 1);
    Write(m_out, text.substr(from, text.size() - from - keep));
    m_pending.erase(0, text.size() - keep);
}

void ReplacingStream::Finish()
{
    Write(m_out, m_pending);
    m_pending.clear();
}

} // namespace TVKSDL_PRIVATE
