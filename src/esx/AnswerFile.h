#pragma once

#include <string>

namespace Esx
{
// The file that takes esxcli's standard output for one run. It is created,
// or emptied, with mode 0600; a symbolic link, anything but a regular file,
// a file with further hard links or another user's file at its name is
// refused and left alone. What esxcli wrote is read back through the
// descriptor esxcli was handed, never by the name again: a user who can
// write the folder and puts another file at the name changes nothing that
// is read, and that file is never removed. While the object lives, a
// signal that ends the program removes the file, as long as its name still
// leads to it (common/streams/TerminationRemoval.h).
class AnswerFile
{
public:
    // Opens (or creates) the file `name`; isOpen() tells whether it could.
    explicit AnswerFile(std::string name);
    AnswerFile(AnswerFile const&) = delete;
    AnswerFile& operator=(AnswerFile const&) = delete;
    // Closes the file; a signal no longer removes it.
    ~AnswerFile();

    bool isOpen() const { return m_descriptor >= 0; }
    // The descriptor to hand esxcli as its standard output.
    int descriptor() const { return m_descriptor; }
    std::string const& name() const { return m_name; }

    // The file's bytes from its first one, read through the descriptor:
    // false, with errno, when a read failed (`bytes` then holds those read
    // before it).
    bool read(std::string& bytes) const;
    // Removes the name when it still leads to this file: whether it did.
    // A signal no longer removes it.
    bool remove();
    // Keeps the file as it is: a signal no longer removes it. Whether its
    // name still leads to it (false: another file took the name).
    bool keep();

private:
    bool stillNamed() const;

    std::string m_name;
    int m_descriptor = -1;
};
} // namespace Esx
