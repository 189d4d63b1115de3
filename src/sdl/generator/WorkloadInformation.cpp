// The "Workload Information" section of a drive: the workload counters its
// extra-information read publishes, with the rates derived from them.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/text/Conversion.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "sdl/generator/ReportCells.h"
#include "sdl/generator/ReportGenerator.h"
#include "sdl/presenter/KVRPresenter.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace WL = Interface::DiagnosticMod::PhysicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

// Every counter counts blocks of 512 bytes, whatever the drive's block size.
constexpr double BYTES_PER_BLOCK = 512.0;
constexpr double BYTES_PER_TB = 1000000000000.0;
constexpr double HOURS_PER_YEAR = 8760.0;
constexpr double MONTHS_PER_YEAR = 12.0;

std::uint64_t numberOf(std::string const& text)
{
    return Conversion::toNumber<std::uint64_t>(text);
}

std::string formatted(char const* format, double value)
{
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Terabytes of a block count. Computed in floating point so that counts whose
// byte figure passes 64 bits do not wrap.
double terabytesOf(std::uint64_t blocks)
{
    return static_cast<double>(blocks) * BYTES_PER_BLOCK / BYTES_PER_TB;
}

} // namespace

void CReportGenerator::AddWorkloadInformation(DevicePtr drive, PropertyPtr element)
{
    if (!drive || !element) {
        return;
    }
    Core::OperationReturn const read = drive->perform(drive->getOperation(WL::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO));
    bool const ok = static_cast<bool>(read);
    // The failure records of the log reads that failed, before the section.
    if (read.hasAttribute(Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_DIAGNOSTIC_DATA)) {
        NodePtr const failures =
            read.getPublicValueFor(Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_DIAGNOSTIC_DATA)
                .getAs<NodePtr>();
        if (failures) {
            for (auto failure = failures->beginChild(); failure != failures->endChild(); ++failure) {
                ProcessAttribute(*failure, element);
            }
            KeepFailureRecords(drive, failures);
        }
    }
    PropertyPtr const section = NewProperty(
        CKVRPresenter::displayName(Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_STRUCTURE));
    section->attributes()["id"] = "Workload Information";
    // (each standard statistic as it was read: one whose read failed is
    // not shown, the other still is)
    if (ok && drive->hasAttribute(WL::ATTR_NAME_INDUSTRY_STANDARD_SSD_UTILIZATION)) {
        addValueCell(section, "Industry Standard SSD Utilization",
                     drive->getValueFor(WL::ATTR_NAME_INDUSTRY_STANDARD_SSD_UTILIZATION));
    }
    if (ok && drive->hasAttribute(WL::ATTR_NAME_INDUSTRY_STANDARD_POWER_ON_HOURS)) {
        addValueCell(section, "Industry Standard Power On Hours",
                     drive->getValueFor(WL::ATTR_NAME_INDUSTRY_STANDARD_POWER_ON_HOURS));
    }
    std::string const hoursText = drive->getValueFor(WL::ATTR_NAME_WLL_POWER_ON_HOURS);
    std::uint64_t const hours = numberOf(hoursText);
    // No run time, no rates (and no division by zero).
    if (!ok || !drive->hasAttribute(WL::ATTR_NAME_WLL_POWER_ON_HOURS) || hours == 0) {
        return;
    }
    std::string const readText = drive->getValueFor(WL::ATTR_NAME_WLL_TOTAL_LBA_READ);
    std::string const writtenText = drive->getValueFor(WL::ATTR_NAME_WLL_TOTAL_LBA_WRITTEN);
    double const months = static_cast<double>(hours) / HOURS_PER_YEAR * MONTHS_PER_YEAR;
    double const readTB = terabytesOf(numberOf(readText));
    double const writtenTB = terabytesOf(numberOf(writtenText));
    double const combinedTB =
        (static_cast<double>(numberOf(readText)) + static_cast<double>(numberOf(writtenText))) * BYTES_PER_BLOCK /
        BYTES_PER_TB;
    double const monthlyTB = combinedTB / months;

    addValueCell(section, "Power-on Hours", hoursText);
    addValueCell(section, "Total LBA Read", readText);
    addValueCell(section, "Total LBA Written", writtenText);
    if (drive->hasAttribute(WL::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR)) {
        std::string const rating = drive->getValueFor(WL::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR);
        addValueCell(section, "Workload Rating (TB/Yr)", numberOf(rating) == 0 ? std::string("None Available") : rating);
    }
    addValueCell(section, "Month(s) of Operation", formatted("%f", months));
    addValueCell(section, "Total Bytes Read (TB)", formatted("%f", readTB));
    addValueCell(section, "Total Bytes Written (TB)", formatted("%f", writtenTB));
    addValueCell(section, "Total Combined Read/Write Bytes (TB)", formatted("%f", combinedTB));
    addValueCell(section, "Workload Rate (TB/Month)", formatted("%f", monthlyTB));
    addValueCell(section, "Projected Rate (TB/Year)", formatted("%f", monthlyTB * MONTHS_PER_YEAR));
    std::string remaining = "Not Applicable";
    if (drive->hasAttribute(WL::ATTR_NAME_WLL_SSD_UTILIZATION) &&
        drive->hasAttributeAndIs(PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_SSD)) {
        float const used =
            static_cast<float>(std::strtod(drive->getValueFor(WL::ATTR_NAME_WLL_SSD_UTILIZATION).c_str(), nullptr));
        float const left = 100.0f - used;
        remaining = formatted("%01.2f", static_cast<double>(left));
    }
    addValueCell(section, "SSD Usage Remaining (%)", remaining);
    element->AddChild(section);
}

} // namespace TVKSDL_PRIVATE
