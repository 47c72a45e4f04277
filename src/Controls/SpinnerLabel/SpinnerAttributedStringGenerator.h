#pragma once
// One frame of a rolling change between two texts of one length: every
// character that differs shows the character it has reached and is shifted
// vertically; the rightmost starts first, each one further left a little later.

#include "Controls/StyledText/StyledText.h"

#include <optional>
#include <string>

struct SpinnerFrame {
    StyledText text;
    // How far to move the frame down (in flipped coordinates, up on screen)
    // so that the resting characters stay in place.
    double verticalCorrection = 0;
};

class SpinnerAttributedStringGenerator {
public:
    // Without a source or target text: `text` at rest. Otherwise the frame
    // at overall progress `progress` (0 to 1) from `sourceText` to `targetText`.
    static SpinnerFrame makeAttributedString(const std::optional<Kit::Font>& font,
                                             const std::optional<Kit::Color>& textColor, const std::u16string& text,
                                             const std::optional<std::u16string>& sourceText, double progress,
                                             const std::optional<std::u16string>& targetText, bool downward);

    // The quartic ease-in-out of s in 0...1.
    static double easeInOutQuartic(double s);
    // The local progress of command `index` of `count` at overall progress `progress`.
    static double localProgress(size_t index, size_t count, double progress);
    // Half the difference between the highest raise and the deepest drop.
    static double correction(const std::vector<double>& offsets);
};
