/*
 * Converts, compares, folds, splits and parses Unicode text, with ICU supplying the character
 * rules. UTF-16 views pass to ICU through uc without a copy, and ICU's lengths and offsets are
 * 32-bit counts of code units. Ill-formed input becomes U+FFFD when converted. lowercase feeds
 * foldedLowercase, and asciiNumberPrefix feeds both number parsers. When an ICU service reports an
 * error, its caller here returns a simpler or empty result.
 */
#include "Platform/Core/UnicodeText.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utrans.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <memory>

namespace Platform {

static_assert(sizeof(UChar) == sizeof(char16_t));

static const UChar* uc(std::u16string_view s) { return reinterpret_cast<const UChar*>(s.data()); }

bool isValidUTF8(std::string_view utf8)
{
    int32_t length = static_cast<int32_t>(std::min<size_t>(utf8.size(), INT32_MAX));
    if (static_cast<size_t>(length) != utf8.size())
        return false;
    int32_t index = 0;
    while (index < length) {
        UChar32 c;
        U8_NEXT(reinterpret_cast<const uint8_t*>(utf8.data()), index, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

std::u16string utf8ToUTF16(std::string_view utf8)
{
    std::u16string out;
    // Enough for the whole result: no UTF-8 sequence gives more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    // A leading run of ASCII needs no decoding.
    size_t i = 0;
    while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80)
        ++i;
    out.resize(i);
    for (size_t k = 0; k < i; ++k)
        out[k] = static_cast<char16_t>(utf8[k]);
    while (i < utf8.size()) {
        UChar32 c;
        int32_t index = static_cast<int32_t>(i);
        U8_NEXT(reinterpret_cast<const uint8_t*>(utf8.data()), index, static_cast<int32_t>(utf8.size()), c);
        i = static_cast<size_t>(index);
        // U8_NEXT gives a negative value for an ill-formed sequence and still moves the index on,
        // so the loop ends.
        if (c < 0)
            c = 0xFFFD;
        if (c <= 0xFFFF) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(static_cast<char16_t>(U16_LEAD(c)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    }
    return out;
}

std::string utf16ToUTF8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    size_t i = 0;
    while (i < utf16.size()) {
        UChar32 c;
        U16_NEXT(utf16.data(), i, utf16.size(), c);
        if (U_IS_SURROGATE(c))
            c = 0xFFFD;
        uint8_t buffer[4];
        int32_t length = 0;
        UBool error = false;
        U8_APPEND(buffer, length, 4, c, error);
        (void)error;
        out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
    }
    return out;
}

// Compares code units, not code points: U+1F600 starts with D83D and so sorts before U+FF01.
int compareLiteral(std::u16string_view a, std::u16string_view b)
{
    int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// The empty locale means ICU's root rules, so the result does not depend on the user's language.
std::u16string lowercase(std::u16string_view text)
{
    if (text.empty())
        return {};
    std::u16string out(text.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strToLower(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), uc(text),
                                  static_cast<int32_t>(text.size()), "", &status);
    // Lowercasing can lengthen a text: U+0130 becomes two units, i and U+0307. The failed call
    // answers the length needed, and a second call fills a buffer of that size.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(static_cast<size_t>(length));
        status = U_ZERO_ERROR;
        length = u_strToLower(reinterpret_cast<UChar*>(out.data()), length, uc(text),
                              static_cast<int32_t>(text.size()), "", &status);
    }
    if (U_FAILURE(status))
        return std::u16string(text);
    out.resize(static_cast<size_t>(length));
    return out;
}

namespace {
struct TransliteratorCloser {
    void operator()(UTransliterator* t) const { utrans_close(t); }
};

// NFD parts é into e and U+0301, the removal drops the mark, and NFC joins what is left. A failed
// opening leaves null for the thread, which foldedLowercase must check.
UTransliterator* stripMarksTransliterator()
{
    // ICU transliterators are not thread-safe; one per thread.
    thread_local std::unique_ptr<UTransliterator, TransliteratorCloser> instance = [] {
        static const std::u16string id = u"NFD; [:Mn:] Remove; NFC";
        UErrorCode status = U_ZERO_ERROR;
        UTransliterator* t = utrans_openU(reinterpret_cast<const UChar*>(id.data()), static_cast<int32_t>(id.size()),
                                          UTRANS_FORWARD, nullptr, 0, nullptr, &status);
        if (U_FAILURE(status))
            t = nullptr;
        return std::unique_ptr<UTransliterator, TransliteratorCloser>(t);
    }();
    return instance.get();
}
} // namespace

std::u16string foldedLowercase(std::u16string_view text)
{
    std::u16string out = lowercase(text);
    UTransliterator* t = stripMarksTransliterator();
    if (!t || out.empty())
        return out;
    int32_t length = static_cast<int32_t>(out.size());
    int32_t limit = length;
    // The text is changed in place, and splitting off marks can lengthen it, hence the spare room:
    // 4 units get 24.
    int32_t capacity = length * 2 + 16;
    out.resize(static_cast<size_t>(capacity));
    UErrorCode status = U_ZERO_ERROR;
    utrans_transUChars(t, reinterpret_cast<UChar*>(out.data()), &length, capacity, 0, &limit, &status);
    // The buffer may be half changed by now, so the result is made again from `text`.
    if (U_FAILURE(status))
        return lowercase(text);
    out.resize(static_cast<size_t>(length));
    return out;
}

// Spaces and punctuation are tokens too, so the tokens joined give the text back: "Hi, you" splits
// into "Hi", ",", " " and "you". On an ICU error the list is empty.
std::vector<std::u16string> wordBoundaryTokens(std::u16string_view text)
{
    std::vector<std::u16string> tokens;
    if (text.empty())
        return tokens;
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* bi = ubrk_open(UBRK_WORD, "", uc(text), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return tokens;
    int32_t start = ubrk_first(bi);
    for (int32_t end = ubrk_next(bi); end != UBRK_DONE; start = end, end = ubrk_next(bi))
        tokens.emplace_back(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    ubrk_close(bi);
    return tokens;
}

std::u16string_view prefixAtCharacterBoundary(std::u16string_view text, size_t maxUnits)
{
    if (text.size() <= maxUnits)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* bi = ubrk_open(UBRK_CHARACTER, "", uc(text), static_cast<int32_t>(text.size()), &status);
    size_t cut = 0;
    if (U_SUCCESS(status)) {
        // ubrk_preceding looks strictly before its offset, so the + 1 lets a boundary at maxUnits
        // itself count. For e, U+0301, x and a limit of 1, the boundaries are 0, 2 and 3, so the
        // cut is 0.
        int32_t boundary = ubrk_preceding(bi, static_cast<int32_t>(maxUnits) + 1);
        cut = boundary == UBRK_DONE ? 0 : static_cast<size_t>(boundary);
        ubrk_close(bi);
    } else {
        // Without ICU's rules, at least keep surrogate pairs whole.
        cut = maxUnits;
        if (cut > 0 && U16_IS_LEAD(text[cut - 1]))
            --cut;
    }
    return text.substr(0, cut);
}

bool containsLetterOrDigit(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        if (u_isalnum(c))
            return true;
    }
    return false;
}

// from_chars takes no leading space, so it is skipped here. Copying stops at the first non-ASCII
// unit; from_chars finds the end of the number itself.
static std::string asciiNumberPrefix(std::u16string_view text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
        ++i;
    for (; i < text.size() && text[i] < 128; ++i)
        out.push_back(static_cast<char>(text[i]));
    return out;
}

// Answers 0 when no number leads the text and clamps to the int32_t range: "12px" gives 12,
// "3000000000" gives 2147483647.
int32_t parseInt(std::u16string_view text)
{
    std::string s = asciiNumberPrefix(text);
    const char* begin = s.c_str();
    if (*begin == '+')
        ++begin;
    long long value = 0;
    auto result = std::from_chars(begin, s.c_str() + s.size(), value);
    // Even long long overflowed, leaving `value` unset, so the sign alone picks the limit.
    if (result.ec == std::errc::result_out_of_range)
        return (*begin == '-') ? INT32_MIN : INT32_MAX;
    if (result.ec != std::errc())
        return 0;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Reads a point as the decimal mark whatever the locale: "2.5e3x" gives 2500, and "x" gives 0.
double parseDouble(std::u16string_view text)
{
    std::string s = asciiNumberPrefix(text);
    const char* begin = s.c_str();
    if (*begin == '+')
        ++begin;
    double value = 0;
    auto result = std::from_chars(begin, s.c_str() + s.size(), value);
    if (result.ec != std::errc() && result.ec != std::errc::result_out_of_range)
        return 0;
    return value;
}

} // namespace Platform
