#pragma once

// Plain reference forms of the system's number rules, written from the
// rules themselves, for the fuzzers to hold the real code against.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace reference {

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The decimal number a text begins with: blanks anywhere ignored, one
// leading sign, digits, one point, digits; no number gives 0. Converted by
// the C library (the fuzzers run in the "C" locale).
inline double numericValue(const std::string &text)
{
    std::string number;
    size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && isBlank(text[i]))
            ++i;
    };
    skip();
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        number += text[i++];
    bool point = false;
    bool digits = false;
    for (skip(); i < text.size(); ++i, skip()) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            number += c;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            number += c;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;
    return std::strtod(number.c_str(), nullptr);
}

// To the nearest whole number, a half to the even neighbour, kept within
// 64 bits.
inline int64_t rounded(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9.2e18)
        return INT64_MAX;
    if (value <= -9.2e18)
        return INT64_MIN;
    double whole = std::floor(value);
    const double rest = value - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return static_cast<int64_t>(whole);
}

} // namespace reference
