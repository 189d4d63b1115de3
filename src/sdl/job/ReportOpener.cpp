#include "sdl/job/ReportOpener.h"

#include <cstring>
#include <new>
#include <unordered_map>

#include "common/archive/Checksum.h"
#include "common/archive/ZipArchiveCheck.h"
#include "common/text/Conversion.h"
#include "sdl/job/ReportMemberName.h"

namespace TVKSDL_PRIVATE {

namespace {

using Common::Compression::ZipArchiveCheck;
namespace Layout = Common::Compression::ZipLayout;

char const CHECKSUM_MEMBER_NAME[] = "report.checksum";

// Deflate never expands data more than about 1032 to 1.
constexpr unsigned long long MAX_DEFLATE_RATIO = 1032;

// Separators skipped after the ";" that ends a line.
bool isSeparator(char c)
{
    return c == ';' || c == '\r' || c == '\n';
}

Common::shared_ptr<unsigned char> newBlock(unsigned long size)
{
    return Common::shared_ptr<unsigned char>(new (std::nothrow) unsigned char[size == 0 ? 1 : size](),
                                             std::default_delete<unsigned char[]>());
}

// One line of the checksum member, taken a byte at a time: it keeps at most
// the longest line that could name a member, and of a longer line only what
// decides whether it is well formed (its length, where its first ":"
// stands and the byte 9 after it), so a checksum member of any size is read
// in bounded memory with the answer its whole text would give.
class ChecksumEntry {
public:
    void add(char c)
    {
        if (m_colon == std::string::npos && c == ':')
            m_colon = m_length;
        if (m_colon != std::string::npos && m_length == m_colon + 9)
            m_secondColon = c == ':';
        if (m_text.size() < Layout::LongestName + 18)
            m_text += c;
        ++m_length;
    }

    // A first ":" at a position c of at least 1, the length c + 18 and a
    // second ":" at c + 9.
    bool wellFormed() const
    {
        return m_colon != std::string::npos && m_colon >= 1 && m_length == m_colon + 18 && m_secondColon;
    }
    // Whether the name could be a member's; a longer one is never found.
    bool nameKept() const { return m_colon <= Layout::LongestName; }
    std::string name() const { return m_text.substr(0, m_colon); }
    std::string sizeText() const { return m_text.substr(m_colon + 1, 8); }
    std::string checksumText() const { return m_text.substr(m_colon + 10, 8); }

private:
    std::string m_text;
    std::size_t m_length = 0;
    std::size_t m_colon = std::string::npos;
    bool m_secondColon = false;
};

std::string memberDetail(std::string const& name, char const* what)
{
    return "Member " + Layout::Quoted(name) + " " + what;
}

std::string unsafeName(std::string const& name)
{
    return IsReportMemberName(name) ? std::string()
                                    : "has an unsafe name: a report names its members with letters, digits, \".\", "
                                      "\"_\" and \"-\" only.";
}

// A member's size and Adler-32, as its line gives them.
struct Figures {
    unsigned long long size = 0;
    unsigned int checksum = 1;
};

// One line of the checksum member that named a member: its texts and its
// place among the lines.
struct Line {
    std::string sizeText;
    std::string checksumText;
    std::size_t number = 0;
};

// Inflates member `index` whole, its size and Adler-32 computed on the way.
ZipArchiveCheck::MemberCheck inflateFigures(ZipArchiveCheck& archive, std::size_t index, Figures& figures)
{
    figures = Figures();
    figures.checksum = Common::Compression::GenerateChecksum(nullptr, 0);
    ZipArchiveCheck::Take const take = [&](unsigned char const* bytes, std::size_t count) {
        figures.checksum = Common::Compression::UpdateChecksum(figures.checksum, bytes, count);
        figures.size += count;
        return true;
    };
    return archive.CheckMember(index, &take);
}

bool matches(Figures const& figures, std::string const& sizeText, std::string const& checksumText)
{
    return Conversion::hexToString(static_cast<unsigned int>(figures.size)) == sizeText &&
           Conversion::hexToString(figures.checksum) == checksumText;
}

} // namespace

std::string ReportValidationMessage(int code)
{
    switch (code) {
    case ReportOpener::REPORT_VALID:
        return "Report File is valid.";
    case ReportOpener::CHECKSUM_FILE_CORRUPT:
        return "Report File cannot be validated: Checksum file is corrupt.";
    case ReportOpener::NOT_A_ZIP_ARCHIVE:
        return "Report File cannot be validated: The report file is not a ZIP archive.";
    case ReportOpener::REPORT_INVALID:
        return "Report File is Invalid: The file is either incomplete, or one of the individual files failed the "
               "validation tests.";
    case ReportOpener::CHECKSUM_FILE_NOT_FOUND:
        return "Report File cannot be validated: Checksum file not found.";
    default:
        return std::string();
    }
}

ReportOpener::ReportOpener(std::string const& fileName)
    : m_fileName(fileName), m_archive(std::make_unique<ZipArchiveCheck>(fileName.c_str()))
{
    m_opened = !m_archive->unreadable();
}

ReportOpener::~ReportOpener() = default;

void ReportOpener::setResult(int code, std::string const& detail)
{
    m_code = code;
    m_message = ReportValidationMessage(code);
    if (!detail.empty()) {
        m_message += "\n" + detail;
    }
}

bool ReportOpener::IsValidReportZIPFile(int& code, std::string& message)
{
    ValidateZIPFile();
    code = m_code;
    message = m_message;
    return code == REPORT_VALID;
}

bool ReportOpener::layoutChecked()
{
    return m_opened && m_archive->CheckDirectory(unsafeName);
}

Common::shared_ptr<unsigned char> ReportOpener::UnzipFile(std::string const& name, unsigned long& size)
{
    bool found = false;
    return UnzipFile(name, size, found);
}

Common::shared_ptr<unsigned char> ReportOpener::UnzipFile(std::string const& name, unsigned long& size, bool& found)
{
    size = 0;
    found = false;
    long const index = layoutChecked() ? m_archive->find(name) : -1;
    if (index < 0) {
        return newBlock(0);
    }
    Layout::Member const& member = m_archive->members()[static_cast<std::size_t>(index)];
    // Never a block larger than the member's data can inflate to.
    if (member.size > member.compressedSize * MAX_DEFLATE_RATIO + MAX_DEFLATE_RATIO) {
        return newBlock(0);
    }
    Common::shared_ptr<unsigned char> block = newBlock(member.size);
    if (!block) {
        return newBlock(0);
    }
    unsigned long long filled = 0;
    ZipArchiveCheck::Take const take = [&](unsigned char const* bytes, std::size_t count) {
        std::memcpy(block.get() + filled, bytes, count);
        filled += count;
        return true;
    };
    // The check never hands over more than the member's stated size.
    if (m_archive->CheckMember(static_cast<std::size_t>(index), &take) != ZipArchiveCheck::MemberCheck::Sound) {
        return newBlock(0);
    }
    size = member.size;
    found = true;
    return block;
}

bool ReportOpener::ValidateFileAndChecksum(std::string const& name, std::string const& sizeText,
                                           std::string const& checksumText)
{
    long const index = layoutChecked() ? m_archive->find(name) : -1;
    Figures figures;
    return index >= 0 &&
           inflateFigures(*m_archive, static_cast<std::size_t>(index), figures) ==
               ZipArchiveCheck::MemberCheck::Sound &&
           matches(figures, sizeText, checksumText);
}

void ReportOpener::ValidateZIPFile()
{
    if (m_validated) {
        return;
    }
    m_validated = true;
    if (!layoutChecked()) {
        // An archive whose directory can be read but names no checksum
        // member is none a report wrote, whatever its layout.
        bool const noChecksum = !m_archive->unreadable() && !m_archive->notAnArchive() && checksumMissing();
        if (m_archive->unreadable()) {
            setResult(NOT_A_ZIP_ARCHIVE, m_archive->reason());
        } else if (m_archive->notAnArchive()) {
            setResult(NOT_A_ZIP_ARCHIVE);
        } else if (noChecksum) {
            setResult(CHECKSUM_FILE_NOT_FOUND);
        } else {
            setResult(REPORT_INVALID, m_archive->problem());
        }
        return;
    }
    checkLines();
}

bool ReportOpener::checksumMissing()
{
    std::uint32_t size = 0;
    switch (m_archive->ListedEntry(CHECKSUM_MEMBER_NAME, size)) {
    case ZipArchiveCheck::Listing::Absent:
        return true;
    case ZipArchiveCheck::Listing::Present:
        return size == 0;
    default:
        return false;
    }
}

void ReportOpener::checkLines()
{
    using Check = ZipArchiveCheck::MemberCheck;
    auto const& members = m_archive->members();
    long const checksumIndex = m_archive->find(CHECKSUM_MEMBER_NAME);
    // A failure of a member's records or data: the layout is not the
    // writer's, whatever the lines say.
    auto const refused = [&]() {
        if (m_archive->unreadable()) {
            setResult(NOT_A_ZIP_ARCHIVE, m_archive->reason());
        } else {
            setResult(REPORT_INVALID, m_archive->problem());
        }
    };
    if (checksumIndex < 0 || members[static_cast<std::size_t>(checksumIndex)].size == 0) {
        // Absent and empty alike, before any member's records are read.
        setResult(CHECKSUM_FILE_NOT_FOUND);
        return;
    }
    if (static_cast<std::size_t>(checksumIndex) + 1 != members.size()) {
        setResult(REPORT_INVALID,
                  memberDetail(CHECKSUM_MEMBER_NAME, "is not the last member: a report writes it last."));
        return;
    }

    // The lines, in order, up to the first that fails without a member
    // being read (malformed, or naming a member that is absent, itself or
    // named before): each kept with its place.
    // Keyed by the member's index: the names are kept once, by the archive.
    std::unordered_map<std::size_t, Line> lines;
    constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    std::size_t failingLine = NONE;
    int failingCode = REPORT_VALID;
    std::string failure;
    std::size_t number = 0;
    enum class State { Line, Separators, OneByte, Done };
    State state = State::Line;
    ChecksumEntry line;
    char held = 0;
    auto const fail = [&](int code, std::string const& detail) {
        failingLine = number;
        failingCode = code;
        failure = detail;
        state = State::Done;
    };
    // Ends a line at its ";".
    auto const endLine = [&]() {
        if (!line.wellFormed()) {
            fail(CHECKSUM_FILE_CORRUPT, std::string());
            return;
        }
        std::string const name = line.nameKept() ? line.name() : std::string();
        long const named = m_archive->find(name);
        if (named < 0) {
            fail(REPORT_INVALID, memberDetail(name, "is listed in report.checksum but is not in the archive."));
        } else if (named == checksumIndex) {
            fail(REPORT_INVALID, memberDetail(name, "is listed in itself."));
        } else if (!lines.emplace(static_cast<std::size_t>(named), Line{line.sizeText(), line.checksumText(), number})
                        .second) {
            fail(REPORT_INVALID, memberDetail(name, "is listed twice in report.checksum."));
        } else {
            line = ChecksumEntry();
            ++number;
            state = State::Separators;
        }
    };
    // A line runs up to its ";"; then every ";", CR and LF is skipped. When
    // fewer than two bytes follow, there is no further line (a single one
    // is ignored).
    auto const feed = [&](char c) {
        if (state == State::OneByte) {
            // Two bytes follow the separators: a further line, which begins
            // with the held one (never a ";").
            state = State::Line;
            line.add(held);
        }
        if (state == State::Separators) {
            if (!isSeparator(c)) {
                held = c;
                state = State::OneByte;
            }
            return;
        }
        if (c != ';') {
            line.add(c);
            return;
        }
        endLine();
    };
    auto const checksum = static_cast<std::size_t>(checksumIndex);
    // The checksum member's records first: a header not the writer's is the
    // layout's failure; data that does not inflate whole, a corrupt checksum
    // file, whatever its lines said.
    if (m_archive->CheckMember(checksum, nullptr) != Check::Sound) {
        refused();
        return;
    }
    ZipArchiveCheck::Take const take = [&](unsigned char const* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count && state != State::Done; ++i) {
            feed(static_cast<char>(bytes[i]));
        }
        return true;
    };
    if (m_archive->CheckMember(checksum, &take) != Check::Sound) {
        if (m_archive->unreadable()) {
            refused();
        } else {
            setResult(CHECKSUM_FILE_CORRUPT);
        }
        return;
    }
    if (state == State::Line) {
        // The text ended inside a line: it has no ";".
        fail(CHECKSUM_FILE_CORRUPT, std::string());
    }

    // Every other member, in the archive's order, once: its records always,
    // its data when a line before the first failing one names it.
    std::size_t contentLine = NONE;
    std::string contentFailure;
    for (std::size_t index = 0; index < members.size(); ++index) {
        if (static_cast<long>(index) == checksumIndex) {
            continue;
        }
        auto const listed = lines.find(index);
        bool const read = listed != lines.end() && listed->second.number < failingLine;
        Figures figures;
        Check const checked = read ? inflateFigures(*m_archive, index, figures) : m_archive->CheckMember(index, nullptr);
        if (checked != Check::Sound) {
            refused();
            return;
        }
        if (read && listed->second.number < contentLine &&
            !matches(figures, listed->second.sizeText, listed->second.checksumText)) {
            contentLine = listed->second.number;
            contentFailure = memberDetail(members[index].name, "failed its check: its size or checksum is not the "
                                                               "one its line in report.checksum gives.");
        }
    }

    if (contentLine != NONE && contentLine < failingLine) {
        setResult(REPORT_INVALID, contentFailure);
        return;
    }
    if (failingLine != NONE) {
        setResult(failingCode, failure);
        return;
    }
    // Every member but the checksum member has its line.
    for (std::size_t index = 0; index < members.size(); ++index) {
        if (static_cast<long>(index) != checksumIndex && lines.count(index) == 0) {
            setResult(REPORT_INVALID, memberDetail(members[index].name, "is unlisted: report.checksum has no line "
                                                                        "for it."));
            return;
        }
    }
    setResult(REPORT_VALID);
}

} // namespace TVKSDL_PRIVATE
