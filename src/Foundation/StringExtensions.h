#pragma once
// Text forms the interface and the exports need: a title on one line, a
// query-parameter value, a CSV field. Plain functions of UTF-16 text, so the
// model's exports and the views share them.

#include <string>
#include <string_view>

namespace ZFoundation {

// Leading spaces, line feeds and tabs removed, and every other run of them
// made one space (a trailing run too). Carriage returns and other white space stay.
std::u16string zx_singleLineString(std::u16string_view text);

// The UTF-8 bytes of the text, each outside A-Z, a-z, 0-9 and "-._~" written
// as "%XX", so that "&", "=", "+" and "?" in a value cannot change the query.
std::u16string zx_stringByEscapingAsHTTPParameter(std::u16string_view text);

// One CSV field (RFC 4180): a value holding a comma, a double quote, a
// carriage return or a line feed comes in double quotes with its quotes
// doubled; any other value comes back unchanged.
std::u16string zx_stringByEscapingAsCSVValue(std::u16string_view text);

} // namespace ZFoundation
