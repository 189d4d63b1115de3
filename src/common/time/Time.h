// A snapshot of the local time.
#pragma once

#include <ctime>
#include <string>

#include "common/containers/Convertible.h"

namespace Common
{
    class time : public Convertible
    {
    public:
        // Reads the clock and converts it to local time; when the conversion
        // fails every field of the broken-down time is 0.
        time();
        // The same for a given calendar time.
        explicit time(std::time_t seconds);

        // "YYYY:MM:DD:hh:mm:ss" (year, month 1-12, day, hours, minutes, seconds).
        std::string toString() const override;

        // The calendar time in seconds, and the broken-down local time
        // (years since 1900, month 0-11, ...).
        std::time_t seconds() const { return m_seconds; }
        std::tm const& localTime() const { return m_local; }

    private:
        std::time_t m_seconds;
        std::tm m_local{};
    };
}
