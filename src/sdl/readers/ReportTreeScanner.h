#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "sdl/readers/ReportScanner.h"
#include "sdl/readers/TextReportScanner.h"
#include "sdl/report/Property.h"

namespace TVKSDL_PRIVATE {

// Reads a report from its property tree, in the order the text report
// writes it, so that what the report parser finds follows the tree's
// structure and never the text a device or the PCI ID database put into it:
// - the header pairs are the report's header properties;
// - a controller is a device with an "Identify Controller" section; its
//   name is the display names of the devices from the top-level device down
//   to it, joined by " : " (as its section's path line shows them);
// - its RIS sections are the "RIS Data Area" and "VelaArray Configuration
//   Metadata" sections that follow it before the next controller;
// - the pairs of a section are its own items, read as the text report
//   writes them (TextReportScanner's rules: the value column, the device
//   table of "Device Number", the bytes of "RIS Hex Dump"); they end with
//   the section.
// The tree is shared with the caller and never changed; the error flag is
// never set.
class ReportTreeScanner : public ReportScanner {
public:
    explicit ReportTreeScanner(PropertyPtr root);
    ~ReportTreeScanner() override = default;

    bool GetNextController(std::string& name) override;
    bool GetNextRISSection() override;
    bool GetNextNameValuePair(std::string& name, std::string& value) override;

private:
    struct Controller {
        std::string name;
        std::vector<PropertyPtr> sections;
    };

    void walk(PropertyPtr const& property);
    // Pairs from now on: the text of these items, as the text report writes
    // them at `level`.
    void readPairsOf(std::vector<PropertyPtr> const& items, unsigned int level);

    std::vector<PropertyPtr> m_header;
    std::vector<Controller> m_controllers;
    std::size_t m_nextController = 0;
    std::size_t m_nextSection = 0;
    std::unique_ptr<TextReportScanner> m_pairs;
};

} // namespace TVKSDL_PRIVATE
