#pragma once
// Text helpers shared by the wrappers.

#include <string>

namespace ZFoundation {
class String;
}

namespace WrapperTexts {

// The text of a String getter; empty for null.
std::u16string text(const ZFoundation::String* string);
// A new String holding `text`, for the model's setters.
ZFoundation::String* newString(const std::u16string& text);
// The localised text of `key` from the default table.
std::u16string localized(const char* key);
// `title` made single-line, or the localised `placeholderKey` when `title`
// is empty (or, with `blankCounts`, when its single-line form is).
std::u16string forUI(const std::u16string& title, const char* placeholderKey, bool blankCounts = false);

} // namespace WrapperTexts
