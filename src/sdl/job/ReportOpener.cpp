#include "sdl/job/ReportOpener.h"

#include <cstdio>
#include <map>
#include <new>
#include <vector>

#include "common/archive/Compression.h"
#include "common/text/Conversion.h"
#include "sdl/job/ReportMemberName.h"

namespace TVKSDL_PRIVATE {

namespace {

char const CHECKSUM_MEMBER_NAME[] = "report.checksum";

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

// No member name is longer than the zip format's 16-bit length allows.
constexpr std::size_t LONGEST_NAME = 0xFFFF;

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
        if (m_text.size() < LONGEST_NAME + 18)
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
    bool nameKept() const { return m_colon <= LONGEST_NAME; }
    std::string name() const { return m_text.substr(0, m_colon); }
    std::string sizeText() const { return m_text.substr(m_colon + 1, 8); }
    std::string checksumText() const { return m_text.substr(m_colon + 10, 8); }

private:
    std::string m_text;
    std::size_t m_length = 0;
    std::size_t m_colon = std::string::npos;
    bool m_secondColon = false;
};

// A member's name as a message quotes it: a byte outside printable ASCII,
// a quote or a backslash as \xNN, so no name reaches the console raw.
std::string quoted(std::string const& name)
{
    std::string text = "\"";
    for (char c : name) {
        auto const byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            text += escape;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

std::string memberDetail(std::string const& name, char const* what)
{
    return "Member " + quoted(name) + " " + what;
}

// What a directory entry's kind makes of it, or null for a plain file.
char const* kindProblem(Common::Compression::ZipEntryKind kind)
{
    using Kind = Common::Compression::ZipEntryKind;
    switch (kind) {
    case Kind::PlainFile:
        return nullptr;
    case Kind::Folder:
        return "is a folder, not a plain file.";
    case Kind::Link:
        return "is a link, not a plain file.";
    default:
        return "is not a plain file.";
    }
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
    : m_fileName(fileName), m_archive(Common::Compression::UnZipOpen(fileName.c_str()))
{
    m_opened = m_archive != nullptr;
    // Only a file that is there and regular is looked at again; its first
    // and last bytes tell a cut archive from one that is whole.
    Common::Compression::ArchiveEnd const end = Common::Compression::UnZipCheckEnd(fileName.c_str());
    m_cutShort = end == Common::Compression::ArchiveEnd::CutShort;
    m_extended = end == Common::Compression::ArchiveEnd::Extended;
}

ReportOpener::~ReportOpener()
{
    Common::Compression::UnZipClose(m_members);
    if (m_archive != nullptr) {
        Common::Compression::UnZipClose(m_archive);
    }
}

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
    if (!m_opened && !m_cutShort) {
        code = NOT_A_ZIP_ARCHIVE;
        message = ReportValidationMessage(code);
    } else {
        ValidateZIPFile();
        code = m_code;
        message = m_message;
    }
    return code == REPORT_VALID;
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
    unsigned long stated = 0;
    // A name holding a NUL byte would find a member of a shorter name.
    if (m_archive == nullptr || name.find('\0') != std::string::npos ||
        !Common::Compression::UnZipTell(m_archive, name.c_str(), &stated)) {
        return newBlock(0);
    }
    // UnZipTell refuses sizes the archive's bytes cannot produce, so the
    // block never exceeds what the archive can really hold.
    Common::shared_ptr<unsigned char> block = newBlock(stated);
    if (!block) {
        return newBlock(0);
    }
    Common::Compression::_ZipDataStream const buffer{block.get(), stated};
    if (!Common::Compression::UnZipRead(m_archive, name.c_str(), buffer)) {
        return newBlock(0);
    }
    size = stated;
    found = true;
    return block;
}

bool ReportOpener::ValidateFileAndChecksum(std::string const& name, std::string const& sizeText,
                                           std::string const& checksumText)
{
    void* const archive = m_members != nullptr ? m_members : m_archive;
    unsigned long size = 0;
    // A name holding a NUL byte would find a member of a shorter name.
    if (archive == nullptr || name.find('\0') != std::string::npos ||
        !Common::Compression::UnZipTell(archive, name.c_str(), &size)) {
        return false;
    }
    unsigned int const size32 = static_cast<unsigned int>(size);
    if (Conversion::hexToString(size32) != sizeText) {
        return false;
    }
    // The Adler-32 of the first size32 bytes, computed while the member is
    // inflated piece by piece: memory stays bounded whatever the member
    // holds.
    unsigned int checksum = Common::Compression::GenerateChecksum(nullptr, 0);
    unsigned long long left = size32;
    bool const read = Common::Compression::UnZipReadPieces(
        archive, name.c_str(), [&](unsigned char const* bytes, std::size_t count) {
            std::size_t const taken = count < left ? count : static_cast<std::size_t>(left);
            checksum = Common::Compression::UpdateChecksum(checksum, bytes, taken);
            left -= taken;
            return true;
        });
    return read && Conversion::hexToString(checksum) == checksumText;
}

void ReportOpener::ValidateZIPFile()
{
    if (m_validated) {
        return;
    }
    m_validated = true;

    if (m_cutShort) {
        setResult(REPORT_INVALID, "The file begins as a ZIP archive but is cut short: its end record is "
                                  "incomplete or missing.");
        return;
    }
    if (m_extended) {
        setResult(REPORT_INVALID, "The file holds bytes after the end record of its ZIP archive.");
        return;
    }
    if (m_archive == nullptr) {
        setResult(NOT_A_ZIP_ARCHIVE);
        return;
    }

    // The directory first: every entry a plain file, named as a report
    // names members, and named once. Each name is kept with whether a line
    // of the checksum member has named it yet.
    std::map<std::string, bool> entries;
    std::vector<std::string> order;
    std::string problem;
    int const walked = Common::Compression::UnZipForEachEntry(
        m_archive, [&](Common::Compression::ZipEntryInfo const& entry) {
            if (char const* const kind = kindProblem(entry.kind)) {
                problem = memberDetail(entry.name, kind);
            } else if (!IsReportMemberName(entry.name)) {
                problem = memberDetail(entry.name, "has an unsafe name: a report names its members with letters, "
                                                   "digits, \".\", \"_\" and \"-\" only.");
            } else if (!entries.emplace(entry.name, false).second) {
                problem = memberDetail(entry.name, "is a duplicate: the archive holds that name more than once.");
            } else {
                order.push_back(entry.name);
            }
            return problem.empty();
        });
    if (problem.empty() && walked != Common::Compression::UnZipEndOfList) {
        problem = "The archive's directory cannot be read to its end.";
    }
    if (!problem.empty()) {
        setResult(REPORT_INVALID, problem);
        return;
    }

    unsigned long stated = 0;
    bool const present = m_archive != nullptr &&
                         Common::Compression::UnZipTell(m_archive, CHECKSUM_MEMBER_NAME, &stated) && stated != 0;
    if (!present) {
        // Absent and empty alike.
        setResult(CHECKSUM_FILE_NOT_FOUND);
        return;
    }
    // A checksum member that cannot be read whole is damaged, whatever its
    // lines say: one pass to learn that (nothing kept), then the lines.
    auto const ignore = [](unsigned char const*, std::size_t) { return true; };
    if (!Common::Compression::UnZipReadPieces(m_archive, CHECKSUM_MEMBER_NAME, ignore)) {
        setResult(CHECKSUM_FILE_CORRUPT);
        return;
    }
    // The members are read through a second handle while the checksum
    // member stays open on the first.
    m_members = Common::Compression::UnZipOpenAgain(m_archive);
    if (m_members == nullptr) {
        setResult(CHECKSUM_FILE_CORRUPT);
        return;
    }

    // A line runs up to its ";"; then every ";", CR and LF is skipped. When
    // fewer than two bytes follow, there is no further line (a single one
    // is ignored). The first line that fails decides.
    enum class State { Line, Separators, OneByte, Done };
    State state = State::Line;
    ChecksumEntry line;
    char held = 0;
    int code = CHECKSUM_FILE_CORRUPT;
    // Ends a line at its ";": false when the line decided the result.
    auto const endLine = [&]() {
        if (!line.wellFormed()) {
            code = CHECKSUM_FILE_CORRUPT;
            return false;
        }
        std::string const name = line.nameKept() ? line.name() : std::string();
        auto const member = entries.find(name);
        code = REPORT_INVALID;
        if (member == entries.end()) {
            problem = memberDetail(name, "is listed in report.checksum but is not in the archive.");
        } else if (name == CHECKSUM_MEMBER_NAME) {
            problem = memberDetail(name, "is listed in itself.");
        } else if (member->second) {
            problem = memberDetail(name, "is listed twice in report.checksum.");
        } else if (!ValidateFileAndChecksum(name, line.sizeText(), line.checksumText())) {
            problem = memberDetail(name, "failed its check: its size or checksum is not the one its line in "
                                         "report.checksum gives.");
        } else {
            member->second = true;
            line = ChecksumEntry();
            return true;
        }
        return false;
    };
    auto const feed = [&](char c) {
        if (state == State::OneByte) {
            // Two bytes follow the separators: a further line, which
            // begins with the held one (never a ";").
            state = State::Line;
            line.add(held);
        }
        if (state == State::Separators) {
            if (isSeparator(c)) {
                return;
            }
            held = c;
            state = State::OneByte;
            return;
        }
        if (c != ';') {
            line.add(c);
            return;
        }
        state = endLine() ? State::Separators : State::Done;
    };
    Common::Compression::UnZipReadPieces(m_archive, CHECKSUM_MEMBER_NAME,
                                         [&](unsigned char const* bytes, std::size_t count) {
                                             for (std::size_t i = 0; i < count && state != State::Done; ++i) {
                                                 feed(static_cast<char>(bytes[i]));
                                             }
                                             return state != State::Done;
                                         });
    if (state == State::Separators || state == State::OneByte) {
        code = REPORT_VALID;
    } else if (state == State::Line) {
        // The text ended inside a line: it has no ";".
        code = CHECKSUM_FILE_CORRUPT;
    }
    // Every member but the checksum member has its line; one without is
    // refused unread, however large.
    for (std::string const& name : order) {
        if (code == REPORT_VALID && name != CHECKSUM_MEMBER_NAME && !entries[name]) {
            code = REPORT_INVALID;
            problem = memberDetail(name, "is unlisted: report.checksum has no line for it.");
        }
    }
    setResult(code, code == REPORT_INVALID ? problem : std::string());
}

} // namespace TVKSDL_PRIVATE
