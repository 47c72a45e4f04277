#pragma once
// The model of the rolling-digit label: the value, its text, and during an
// animated change the old and new texts padded to one length, with the
// progress of the roll. The label installs the callbacks that start and
// stop its animation.

#include "Controls/SpinnerLabel/SpinnerAttributedStringGenerator.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class SpinnerLabelCore {
public:
    // A value's text, or none.
    using Formatter = std::function<std::optional<std::u16string>(int64_t)>;

    SpinnerLabelCore(std::optional<Kit::Font> font, std::optional<Kit::Color> textColor);

    int64_t value() const { return _value; }
    void setValue(int64_t value) { setValue(value, false); }
    // A new value stops a running roll; animated, it starts one from
    // progress 0 between the text shown last and the new one.
    void setValue(int64_t value, bool animated);

    // The frame to draw now.
    SpinnerFrame attributedString() const;

    const std::u16string& text() const { return _text; }
    const std::optional<std::u16string>& sourceText() const { return _sourceText; }
    const std::optional<std::u16string>& targetText() const { return _targetText; }
    bool downwardDirection() const { return _downwardDirection; }
    // The roll has ended: the text alone is shown.
    void endTransition();

    const std::optional<Kit::Font>& font() const { return _font; }
    void setFont(std::optional<Kit::Font> font) { _font = std::move(font); }
    const std::optional<Kit::Color>& textColor() const { return _textColor; }
    void setTextColor(std::optional<Kit::Color> color) { _textColor = color; }
    double progress() const { return _progress; }
    void setProgress(double progress) { _progress = progress; }

    const Formatter& formatter() const { return _formatter; }
    // Also reformats the text of the value shown.
    void setFormatter(Formatter formatter);
    // Plain decimal digits with a leading minus sign for negative values.
    static std::u16string plainText(int64_t value);

    void setBlockStartAnimation(std::function<void()> block) { _blockStartAnimation = std::move(block); }
    void setBlockStopAnimation(std::function<void()> block) { _blockStopAnimation = std::move(block); }

private:
    std::u16string format(int64_t value) const;

    std::u16string _text = u"0";
    std::optional<std::u16string> _sourceText;
    std::optional<std::u16string> _targetText;
    bool _downwardDirection = false;
    std::optional<Kit::Font> _font;
    std::optional<Kit::Color> _textColor;
    double _progress = 0;
    Formatter _formatter;
    std::function<void()> _blockStartAnimation;
    std::function<void()> _blockStopAnimation;
    int64_t _value = 0;
};
