/*
 * Judges how a member's name would fare when unpacked as a file, above all on Windows.
 * ExtractedNameProblem words the first objection it finds, using IsDeviceName for reserved names,
 * and ExtractedNameKey reduces a name to a form for comparing. All work on the name's bytes alone
 * and touch no file.
 */
#include "common/archive/ExtractedName.h"

#include "common/archive/ZipLayout.h"

namespace Common::Compression
{
    namespace
    {
        // Folds ASCII letters only, independent of the locale; other bytes stay as they are.
        char lower(char c)
        {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }

        bool trailing(char c)
        {
            return c == '.' || c == ' ';
        }

        // The name without its trailing dots and spaces.
        std::string withoutTrailing(std::string const& name)
        {
            std::size_t end = name.size();
            while (end > 0 && trailing(name[end - 1]))
                --end;
            return name.substr(0, end);
        }
    }

    // The part before the first dot decides: "Com1 .txt" becomes "com1" and is a device, while
    // "com0" and "com10" are not.
    bool IsDeviceName(std::string const& name)
    {
        // Windows drops the spaces before the extension too.
        std::string base = withoutTrailing(name.substr(0, name.find('.')));
        for (char& c : base)
            c = lower(c);
        if (base == "con" || base == "prn" || base == "aux" || base == "nul")
            return true;
        return base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0) &&
               base[3] >= '1' && base[3] <= '9';
    }

    // An empty result means no objection. The order decides which one is reported: "nul." is
    // refused for its trailing dot, before the device check.
    std::string ExtractedNameProblem(std::string const& name)
    {
        if (name.size() > LongestExtractedName)
            return "has a name of " + std::to_string(name.size()) + " bytes, where a file system takes at most " +
                   std::to_string(LongestExtractedName) + ": no extractor writes it as it stands";
        // A name of dots and spaces alone is no file's name at all: the
        // rule for names a report writes refuses it.
        std::string const kept = withoutTrailing(name);
        if (!kept.empty() && kept.size() < name.size())
            return std::string("ends in ") + (name.back() == '.' ? "\".\"" : "a space") +
                   ", which Windows drops from a file's name: it is unpacked there as " + ZipLayout::Quoted(kept);
        if (IsDeviceName(name))
        {
            std::string device = withoutTrailing(name.substr(0, name.find('.')));
            for (char& c : device)
                c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            return "is named as the Windows device " + device +
                   ": unpacked there, it is written to the device, not to a file";
        }
        return std::string();
    }

    // "Report.TXT. " and "report.txt" both give "report.txt", so equal keys show names that differ
    // only in ASCII case or trailing dots and spaces.
    std::string ExtractedNameKey(std::string const& name)
    {
        std::string key = withoutTrailing(name);
        for (char& c : key)
            c = lower(c);
        return key;
    }
}
