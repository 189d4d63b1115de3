#pragma once

#include "common/streams/InputStream.h"
#include "common/streams/OutputFile.h"

#include <cstddef>
#include <string>

// Base64 text (RFC 4648 alphabet) to bytes and back. The decoder is lenient:
// it stops at the first '=' or at the first character outside the alphabet, so
// a line break or a blank ends it, and a short final group gives the whole
// bytes it holds. The class has no state; one instance serves every call.
class Base64Converter
{
public:
    // Outcome of decodeFileToTarget.
    enum class DecodeResult
    {
        Saved,              // the target holds the decoded bytes (at least one)
        NothingDecoded,     // the source was missing, empty or held no Base64 text; target untouched
        UnexpectedContent,  // the bytes do not begin with the required start; target untouched
        TargetNotWritten,   // the target could not be created or fully written
        FolderNotSynced     // the target holds the decoded bytes, but its folder could not be synced:
                            // it may not outlast a power cut
    };

    // True for the 64 alphabet characters: ASCII letters and digits, '+' and '/'.
    static bool is_base64(unsigned char c);

    // The bytes encoded by the Base64 run at the start of text (possibly none).
    std::string base64_decode(std::string const& encoded) const;

    // Standard Base64 of len bytes, padded with '=' to a multiple of four.
    std::string base64_encode(unsigned char const* bytes, std::size_t len) const;

    // Base64 of the rest of the stream's bytes.
    std::string encodeStream(Common::InputStream& stream) const;

    // Base64 of a whole file's bytes; empty when the file cannot be read.
    std::string encodeFiletoString(std::string const& fileName) const;

    // Decodes the source file (its bytes up to the first NUL) into the target
    // file, written as an output file (Common::OutputFile: in full or not at
    // all, a link never followed). The target is created or replaced only
    // when there is at least one decoded byte and the bytes begin with
    // requiredStart; otherwise it is left as it was.
    DecodeResult decodeFileToTarget(std::string const& source, std::string const& target,
                                    std::string const& requiredStart = {}) const;

    // Decodes `text` (up to its first NUL) into an output file made
    // beforehand, as decodeFileToTarget does: committed when there are bytes
    // to write, else dropped (its failure() says why it was not written).
    DecodeResult decodeToOutput(std::string const& text, Common::OutputFile& target,
                                std::string const& requiredStart = {}) const;

private:
    // The decoded bytes of `text` (up to its first NUL) in `bytes`: Saved
    // when they may be written, else why not.
    DecodeResult decodeText(std::string text, std::string const& requiredStart, std::string& bytes) const;
    // Writes the bytes into the target and commits it.
    static DecodeResult written(Common::OutputFile& target, std::string const& bytes);
};

// The alphabet: a character's value is its position in this text.
extern std::string const base64_chars;
