// std::from_chars for double, which the libc++ of Debian's emscripten (3.1.6)
// lacks; the web build includes this ahead of every file. It is only there
// while the library has no floating point from_chars of its own. The reading
// itself (decimalPrefix) builds everywhere, so it is tested natively.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
#include <version>

namespace derrix::web {

// Reads the decimal number at the start of first..last as from_chars does in
// its general format: an optional '-', digits with an optional point and
// fraction, an optional exponent, or "inf", "infinity" and "nan" in any case;
// no blanks, no '+', no hexadecimal. Out of range leaves value as it was.
inline std::from_chars_result decimalPrefix(const char* first, const char* last, double& value) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    const char* digitsStart = p;
    bool mantissa = false;
    while (p < last && *p >= '0' && *p <= '9') ++p, mantissa = true;
    if (p < last && *p == '.') {
        ++p;
        while (p < last && *p >= '0' && *p <= '9') ++p, mantissa = true;
    }
    if (!mantissa) {
        // "inf", "infinity" and "nan" spelled out, as from_chars takes them.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        auto word = [&](const char* w) {
            const char* q = digitsStart;
            for (; *w != '\0'; ++w, ++q) {
                if (q >= last || lower(*q) != *w) return static_cast<const char*>(nullptr);
            }
            return q;
        };
        const char* end = word("infinity");
        if (end == nullptr) end = word("inf");
        if (end == nullptr) end = word("nan");
        if (end == nullptr) return {first, std::errc::invalid_argument};
        p = end;
    } else if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        if (q < last && *q >= '0' && *q <= '9') {
            while (q < last && *q >= '0' && *q <= '9') ++q;
            p = q;
        }
    }
    // The accepted text alone goes to strtod, which then reads all of it.
    const std::string text(first, p);
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
    if (errno == ERANGE) return {p, std::errc::result_out_of_range};
    value = parsed;
    return {p, std::errc()};
}

}  // namespace derrix::web

#if !defined(__cpp_lib_to_chars) && defined(_LIBCPP_VERSION)
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return derrix::web::decimalPrefix(first, last, value);
}
}  // namespace std
#endif
