#pragma once

#include <string>

namespace TVKSDL_PRIVATE {

// A reader of a finished report that hands the report parser three kinds of
// item in turn: the next controller, the next RIS section of that
// controller and the next name/value pair. What a call consumes is gone.
// A scanner that meets input it cannot read sets the error flag and text;
// the parser then stops.
class ReportScanner {
public:
    ReportScanner() = default;
    ReportScanner(ReportScanner const&) = delete;
    ReportScanner& operator=(ReportScanner const&) = delete;
    virtual ~ReportScanner() = default;

    // The name of the next controller; false at the end of the report.
    virtual bool GetNextController(std::string& name) = 0;
    // Moves past the next RIS section of the current controller; false at
    // the next controller or at the end of the report.
    virtual bool GetNextRISSection() = 0;
    // The next name and its value; false when the pairs run out.
    virtual bool GetNextNameValuePair(std::string& name, std::string& value) = 0;

    bool hasError() const { return m_error; }
    std::string const& errorText() const { return m_errorText; }

protected:
    void setError(std::string text)
    {
        m_error = true;
        m_errorText = std::move(text);
    }

private:
    bool m_error = false;
    std::string m_errorText;
};

} // namespace TVKSDL_PRIVATE
