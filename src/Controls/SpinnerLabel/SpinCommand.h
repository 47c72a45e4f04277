#pragma once
// One rolling character of a changing number: where its final character
// comes from, which characters of the frame it replaces and shifts, its
// direction and the characters it passes on the way.

#include "Controls/StyledText/StyledText.h"
#include "Platform/Kit/TextRange.h"

#include <string>
#include <vector>

class SpinCommand {
public:
    using TextRange = Kit::TextRange;

    SpinCommand(TextRange sourceRange, TextRange targetRange, bool downwardDirection,
                std::vector<std::u16string> intermediates);

    TextRange sourceRange() const { return _sourceRange; }
    TextRange targetRange() const { return _targetRange; }
    bool downwardDirection() const { return _downwardDirection; }
    const std::vector<std::u16string>& intermediates() const { return _intermediates; }

    // Puts the character shown at local progress `progress` (0 to 1) into
    // `text` and shifts it; answers the baseline offset (positive up).
    double apply(StyledText& text, const std::u16string& targetText, double progress) const;

    // The numbers strictly between two one-character numbers, from `from`
    // towards `to`; empty for neighbours, equal ones or non-numbers.
    static std::vector<std::u16string> intermediateValues(const std::u16string& from, const std::u16string& to);

private:
    TextRange _sourceRange;
    TextRange _targetRange;
    bool _downwardDirection;
    std::vector<std::u16string> _intermediates;
};
