#pragma once

#include <string>

namespace Common {

// Base of every class that offers a text form. The base form is the empty
// text; classes with a real text form override toString.
class Convertible {
public:
    virtual ~Convertible() = default;

    // The object's text; the empty text unless a derived class says otherwise.
    virtual std::string toString() const { return std::string(); }
};

} // namespace Common
