#pragma once
// Developer tweaks: switches for development, tests and screenshots given
// as a pair of launch arguments ("-kTweakKeyShowDebugMenu YES") or as a
// value in the standard user defaults. The first argument equal to the
// flag decides: the argument after it is the value, whatever it looks like
// (even another flag); a flag that ends the arguments has no value, and the
// defaults are not asked. Without the flag the defaults' value counts.
// Nothing is cached: every reading looks again.

#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kTweakKeyShowDebugMenu = "kTweakKeyShowDebugMenu";
inline constexpr const char* kTweakKeyDisableDMIssueReporting = "kTweakKeyDisableDMIssueReporting";
inline constexpr const char* kTweakDisableIntroAnimation = "kTweakDisableIntroAnimation";
inline constexpr const char* kTweakKeyDisableAnalytics = "kTweakKeyDisableAnalytics";
inline constexpr const char* kTweakKeyTagIndicatorHighlightMode = "kTweakKeyTagIndicatorHighlightMode";
inline constexpr const char* kTweakKeyMockVersionForUpdateCheck = "kTweakKeyMockVersionForUpdateCheck";

class UITweaks {
public:
    struct Value {
        enum class Kind { Text, Number, Boolean, Other };
        Kind kind = Kind::Text;
        std::u16string text;
        double number = 0;
        bool boolean = false;
    };

    UITweaks() = delete;

    static std::optional<Value> tweakValue(std::string_view key);
    // On when the value reads as true: text by the platform's rule, numbers
    // when not zero, Booleans as they are; lists and no value are off.
    static bool boolValue(std::string_view key);
    // The value when it is text.
    static std::optional<std::u16string> textValue(std::string_view key);
};
