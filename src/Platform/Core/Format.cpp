/*
 * Expands a printf-style format into UTF-16 by cutting it into literal runs and conversions.
 * appendFormatV copies the runs through UTF-8 decoding, rebuilds each conversion as a small spec
 * of its own, takes the matching argument and lets appendConversion print that single value with
 * snprintf. Arguments must be taken in format order and with the right type, or every later one is
 * misread. A thread-local switch to the C locale covers the whole call, the describer included.
 */
#include "Platform/Core/Format.h"

#include "Platform/Core/UnicodeText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace Platform {

namespace {

// vsnprintf with the C locale on this thread, whatever the process locale.
class CLocaleScope {
public:
    CLocaleScope()
    {
        // Made once and kept for the life of the process; uselocale changes the calling thread
        // only, and the destructor puts its earlier locale back.
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        _previous = uselocale(cLocale);
    }
    ~CLocaleScope() { uselocale(_previous); }

private:
    locale_t _previous;
};

template <class T>
void appendConversion(std::u16string& out, const std::string& spec, T value)
{
    char buffer[128];
    // snprintf returns the length the full text needs, even when it was cut. "%200d" returns 200,
    // so the text is printed again into 201 bytes, the last for the terminator, and then shortened
    // to 200.
    int n = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
    if (n < 0)
        return;
    if (static_cast<size_t>(n) < sizeof buffer) {
        out += utf8ToUTF16(std::string_view(buffer, static_cast<size_t>(n)));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    big.resize(static_cast<size_t>(n));
    out += utf8ToUTF16(big);
}

} // namespace

std::string formatDouble(double value)
{
    // Handled first so that a NaN reads "nan" whatever its sign bit.
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of
    // room here.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void appendFormatV(std::u16string& out, const char* format, va_list args, ObjectDescriber describe)
{
    if (!format)
        return;
    CLocaleScope cLocale;
    const char* p = format;
    const char* literalStart = p;
    // Literal runs end only at '%' or at the end of the format. As '%' is plain ASCII, a cut never
    // splits a UTF-8 sequence.
    auto flushLiteral = [&](const char* end) {
        if (end > literalStart)
            out += utf8ToUTF16(std::string_view(literalStart, static_cast<size_t>(end - literalStart)));
    };
    while (*p) {
        if (*p != '%') {
            ++p;
            continue;
        }
        flushLiteral(p);
        const char* specStart = p++;
        if (*p == '%') {
            out.push_back(u'%');
            literalStart = ++p;
            continue;
        }
        // flags, width, precision
        std::string spec(1, '%');
        while (*p && std::strchr("-+ #0'", *p))
            spec.push_back(*p++);
        auto readNumberOrStar = [&] {
            if (*p == '*') {
                // A star takes its int before the value itself, as printf does, and is written
                // into the spec as digits. A width of -5 in "%*d" gives "%-5d", which aligns left.
                spec += std::to_string(va_arg(args, int));
                ++p;
                return;
            }
            while (*p >= '0' && *p <= '9')
                spec.push_back(*p++);
        };
        readNumberOrStar();
        if (*p == '.') {
            spec.push_back(*p++);
            readNumberOrStar();
        }
        // length modifiers
        std::string length;
        while (*p && std::strchr("hlLqjzt", *p))
            length.push_back(*p++);
        char conversion = *p;
        if (!conversion) {
            // The format ended inside a conversion, as in "50%". Moving the start back makes the
            // final flush write the unfinished part as it stands.
            literalStart = specStart;
            break;
        }
        ++p;
        literalStart = p;
        switch (conversion) {
        case '@': {
            // The pointer is taken even without a describer, so the arguments after it stay in
            // step.
            const void* object = va_arg(args, const void*);
            if (describe)
                describe(object, out);
            break;
        }
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
        case 'c': {
            bool isSigned = conversion == 'd' || conversion == 'i' || conversion == 'c';
            // The spec must name the type really passed to snprintf: "q" and "j" values are read
            // as long long, so "%qd" is printed with "%lld".
            if (length == "ll" || length == "q" || length == "j") {
                spec += "ll";
                spec.push_back(conversion);
                if (isSigned)
                    appendConversion(out, spec, va_arg(args, long long));
                else
                    appendConversion(out, spec, va_arg(args, unsigned long long));
            } else if (length == "l" || length == "z" || length == "t") {
                // "z" and "t" are read as long, which has their width on 64-bit Linux.
                spec += "l";
                spec.push_back(conversion);
                if (isSigned)
                    appendConversion(out, spec, va_arg(args, long));
                else
                    appendConversion(out, spec, va_arg(args, unsigned long));
            } else {
                // Arguments shorter than int arrive promoted to int; the kept "h" or "hh" makes
                // snprintf narrow them again.
                spec += length;
                spec.push_back(conversion);
                if (conversion == 'c' && length.empty()) {
                    int c = va_arg(args, int);
                    // The byte becomes the code unit of the same number, 0xE9 giving U+00E9; alone
                    // it would not be valid UTF-8 to decode.
                    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
                } else if (isSigned) {
                    appendConversion(out, spec, va_arg(args, int));
                } else {
                    appendConversion(out, spec, va_arg(args, unsigned int));
                }
            }
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            spec.push_back(conversion);
            if (length == "L")
                appendConversion(out, spec, static_cast<double>(va_arg(args, long double)));
            else
                appendConversion(out, spec, va_arg(args, double));
            break;
        }
        case 's': {
            const char* s = va_arg(args, const char*);
            spec.push_back('s');
            // A bare "%s" needs no snprintf and is decoded directly, whatever its length.
            if (spec == "%s")
                out += utf8ToUTF16(s ? s : "(null)");
            else
                appendConversion(out, spec, s ? s : "(null)");
            break;
        }
        case 'p': {
            appendConversion(out, "%p", va_arg(args, void*));
            break;
        }
        // No argument is taken for it, and "%n" lands here too: it is printed, and nothing is
        // stored through a pointer.
        default:
            // Unknown conversion: kept as written.
            out += utf8ToUTF16(std::string_view(specStart, static_cast<size_t>(p - specStart)));
            break;
        }
    }
    flushLiteral(p);
}

} // namespace Platform
