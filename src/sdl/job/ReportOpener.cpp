#include "sdl/job/ReportOpener.h"

#include <new>

#include "common/Compression.h"
#include "common/Conversion.h"

namespace TVKSDL_PRIVATE {

namespace {

char const CHECKSUM_MEMBER[] = "report.checksum";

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
}

ReportOpener::~ReportOpener()
{
    if (m_archive != nullptr) {
        Common::Compression::UnZipClose(m_archive);
    }
}

void ReportOpener::setResult(int code)
{
    m_code = code;
    m_message = ReportValidationMessage(code);
}

bool ReportOpener::IsValidReportZIPFile(int& code, std::string& message)
{
    if (!m_opened) {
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
    unsigned long size = 0;
    bool found = false;
    Common::shared_ptr<unsigned char> const bytes = UnzipFile(name, size, found);
    if (!found || !bytes) {
        return false;
    }
    unsigned int const size32 = static_cast<unsigned int>(size);
    if (Conversion::hexToString(size32) != sizeText) {
        return false;
    }
    unsigned int const checksum = Common::Compression::GenerateChecksum(bytes.get(), size32);
    return Conversion::hexToString(checksum) == checksumText;
}

void ReportOpener::ValidateZIPFile()
{
    if (m_validated) {
        return;
    }
    m_validated = true;

    unsigned long size = 0;
    bool found = false;
    Common::shared_ptr<unsigned char> const member = UnzipFile(CHECKSUM_MEMBER, size, found);
    if (size == 0) {
        // Absent and empty alike; a member that is present but cannot be
        // read is damaged rather than missing.
        unsigned long stated = 0;
        bool const present = m_archive != nullptr &&
                             Common::Compression::UnZipTell(m_archive, CHECKSUM_MEMBER, &stated) && stated != 0;
        setResult(present && !found ? CHECKSUM_FILE_CORRUPT : CHECKSUM_FILE_NOT_FOUND);
        return;
    }
    std::string text(reinterpret_cast<char const*>(member.get()), size);

    for (;;) {
        setResult(CHECKSUM_FILE_CORRUPT);
        std::string::size_type const end = text.find(';');
        if (end == std::string::npos) {
            return;
        }
        std::string const line = text.substr(0, end);
        std::string::size_type next = end + 1;
        while (next < text.size() && isSeparator(text[next])) {
            ++next;
        }
        // A single character after the separators is ignored.
        bool const more = text.size() - next >= 2;
        text = more ? text.substr(next) : std::string();

        std::string::size_type const colon = line.find(':');
        if (colon == std::string::npos || colon < 1 || line.size() != colon + 18 || line[colon + 9] != ':') {
            return;
        }
        if (!ValidateFileAndChecksum(line.substr(0, colon), line.substr(colon + 1, 8), line.substr(colon + 10, 8))) {
            setResult(REPORT_INVALID);
            return;
        }
        if (!more) {
            setResult(REPORT_VALID);
            return;
        }
    }
}

} // namespace TVKSDL_PRIVATE
