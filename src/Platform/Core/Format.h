#pragma once
// printf-style formatting into UTF-16 text with the "%@" conversion, which
// prints an object through a describer the caller supplies. Numbers are
// always written in the C locale.

#include <cstdarg>
#include <string>

namespace Platform {

// Appends the text that stands for `object` ("%@"); `object` may be null.
using ObjectDescriber = void (*)(const void* object, std::u16string& out);

// Appends `format` with its arguments to `out`. The format is UTF-8; "%s"
// arguments are UTF-8 C strings; "%@" takes a pointer handed to `describe`.
void appendFormatV(std::u16string& out, const char* format, va_list args, ObjectDescriber describe);

// The shortest text that reads back as the same double, C locale ("0.1", "1e+300", "3").
std::string formatDouble(double value);

} // namespace Platform
