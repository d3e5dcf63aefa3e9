#pragma once

#include <ostream>

#include "Foundation/Date.hpp"

// Readable failure messages for dates: seconds since the reference date and as Unix seconds.
namespace grubin {

inline void PrintTo(Date date, std::ostream* out) {
    *out << "Date{" << std::fixed << date.secondsSinceReferenceDate << ", unix " << date.unixSeconds() << "}";
}

inline void PrintTo(DateInterval interval, std::ostream* out) {
    PrintTo(interval.start, out);
    *out << " ..< ";
    PrintTo(interval.end, out);
}

} // namespace grubin
