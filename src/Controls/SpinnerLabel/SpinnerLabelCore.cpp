/*
 * Keeps the value and its text in step, and prepares the pair of texts that a roll runs between.
 * While both source and target are set, attributedString() yields a rolling frame; once they are
 * cleared, it yields the text alone. The core has no timer: its owner starts and stops the
 * animation through the two callbacks, sets the progress and calls endTransition() when the roll
 * is over.
 */
#include "Controls/SpinnerLabel/SpinnerLabelCore.h"

SpinnerLabelCore::SpinnerLabelCore(std::optional<Kit::Font> font, std::optional<Kit::Color> textColor)
    : _font(std::move(font)), _textColor(textColor), _formatter([](int64_t v) { return plainText(v); })
{
}

std::u16string SpinnerLabelCore::plainText(int64_t value)
{
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string SpinnerLabelCore::format(int64_t value) const
{
    if (!_formatter)
        return plainText(value);
    // A formatter that answers none gives an empty text.
    return _formatter(value).value_or(std::u16string());
}

void SpinnerLabelCore::setFormatter(Formatter formatter)
{
    _formatter = std::move(formatter);
    // A roll under way keeps its two texts, so the new format shows after it ends.
    _text = format(_value);
}

void SpinnerLabelCore::setValue(int64_t value, bool animated)
{
    if (value == _value)
        return;
    // Runs while the old value and texts are still in place, before the new ones replace them.
    if (_blockStopAnimation)
        _blockStopAnimation();
    _downwardDirection = value < _value;
    _value = value;
    if (!animated) {
        _sourceText.reset();
        _targetText.reset();
        _text = format(value);
        return;
    }
    // This is the full text of the previous value, even if its own roll was cut short.
    std::u16string source = _text;
    _text = format(value);
    std::u16string target = _text;
    // Right-aligned: pad the shorter text in front.
    if (source.size() < target.size())
        source.insert(0, target.size() - source.size(), u' ');
    // Going from 10 to 9 makes the target " 9", so the units stay aligned.
    if (target.size() < source.size())
        target.insert(0, source.size() - target.size(), u' ');
    _sourceText = std::move(source);
    _targetText = std::move(target);
    _progress = 0;
    // Called last, as the owner may read the texts and progress at once.
    if (_blockStartAnimation)
        _blockStartAnimation();
}

void SpinnerLabelCore::endTransition()
{
    _sourceText.reset();
    _targetText.reset();
}

SpinnerFrame SpinnerLabelCore::attributedString() const
{
    return SpinnerAttributedStringGenerator::makeAttributedString(_font, _textColor, _text, _sourceText, _progress,
                                                                  _targetText, _downwardDirection);
}
