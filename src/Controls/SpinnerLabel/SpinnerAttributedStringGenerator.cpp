/*
 * Builds a frame of the roll by starting from the source text and letting one command per
 * differing position rewrite it. Overall progress is turned into a staggered, eased local progress
 * for each command, and the offsets they return are reduced to one vertical correction. Positions
 * are compared index by index, so the caller must pad both texts to the same length first.
 */
#include "Controls/SpinnerLabel/SpinnerAttributedStringGenerator.h"

#include "Controls/SpinnerLabel/SpinCommand.h"

#include <algorithm>

double SpinnerAttributedStringGenerator::easeInOutQuartic(double s)
{
    // Both halves meet at 0.5: s = 0.25 gives 0.03125 and s = 0.75 gives 0.96875.
    if (2 * s < 1)
        return 8 * s * s * s * s;
    double u = 2 * s - 2;
    return 1 - u * u * u * u / 2;
}

double SpinnerAttributedStringGenerator::localProgress(size_t index, size_t count, double p)
{
    double n = double(count);
    double window = 1 / n;
    // With three commands each window lasts 1/3 and the starts are 0 for index 2, 0.22 for index 1
    // and 0.44 for index 0, so neighbours overlap and the last ends near 0.78. The count must not
    // be 0.
    double start = (n - 1 - double(index)) * (1 - window) / n;
    if (p < start)
        return 0;
    if (p > start + window)
        return 1;
    return easeInOutQuartic((p - start) / window);
}

double SpinnerAttributedStringGenerator::correction(const std::vector<double>& offsets)
{
    if (offsets.empty())
        return 0;
    auto [lowest, highest] = std::minmax_element(offsets.begin(), offsets.end());
    // A highest raise of 6 and a deepest drop of 10 give -2; a side without any shift counts as 0.
    return (std::max(0.0, *highest) - std::max(0.0, -*lowest)) / 2;
}

SpinnerFrame SpinnerAttributedStringGenerator::makeAttributedString(
    const std::optional<Kit::Font>& font, const std::optional<Kit::Color>& textColor, const std::u16string& text,
    const std::optional<std::u16string>& sourceText, double progress, const std::optional<std::u16string>& targetText,
    bool downward)
{
    if (!sourceText || !targetText)
        return {StyledText(text, font, textColor), 0};

    StyledText frame(*sourceText, font, textColor);
    std::vector<SpinCommand> commands;
    for (size_t i = 0; i < sourceText->size(); ++i) {
        std::u16string from = sourceText->substr(i, 1);
        std::u16string to = i < targetText->size() ? targetText->substr(i, 1) : std::u16string();
        if (from != to)
            commands.emplace_back(Kit::TextRange{i, 1}, Kit::TextRange{i, 1}, downward, SpinCommand::intermediateValues(from, to));
    }
    std::vector<double> offsets;
    offsets.reserve(commands.size());
    for (size_t i = 0; i < commands.size(); ++i)
        offsets.push_back(commands[i].apply(frame, *targetText, localProgress(i, commands.size(), progress)));
    return {std::move(frame), correction(offsets)};
}
