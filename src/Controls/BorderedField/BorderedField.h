#pragma once
// The rounded, filled and bordered box behind the multi-line editors. It
// holds no text: a subclass lays its editor out inside `_inset`, reads
// `_minHeight`, and raises isSizeOverflow to turn the box red while its
// text is too long. The appearance accessors carry their stored names.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/View.h"

#include <functional>

class BorderedField : public Kit::View {
    ZF_CLASS(BorderedField)
public:
    explicit BorderedField(const Kit::Rect& frame = {});

    double _inset() const { return _look.inset; }
    void set_inset(double inset);
    virtual bool hasFill() const { return _look.hasFill; }
    virtual void setHasFill(bool hasFill);
    const Kit::Color& _fillColor() const { return _look.fillColor; }
    void set_fillColor(const Kit::Color& color);
    bool hasStroke() const { return _look.hasStroke; }
    void setHasStroke(bool hasStroke);
    const Kit::Color& _borderColor() const { return _look.borderColor; }
    void set_borderColor(const Kit::Color& color);
    const Kit::Color& _borderInnerColor() const { return _look.borderInnerColor; }
    void set_borderInnerColor(const Kit::Color& color);
    // Clamped to half the shorter side when drawn.
    double _cornerRadius() const { return _look.cornerRadius; }
    void set_cornerRadius(double radius);
    double _lineWidth() const { return _look.lineWidth; }
    void set_lineWidth(double width);
    double _minHeight() const { return _look.minHeight; }
    void set_minHeight(double height);
    virtual bool isSizeOverflow() const { return _isSizeOverflow; }

    // Tells the container, and the observer when there is one, that
    // intrinsicContentSize may answer differently now.
    void invalidateIntrinsicContentSize() override;
    void setIntrinsicSizeObserver(std::function<void(BorderedField*)> observer) { _sizeObserver = std::move(observer); }

    bool isFlipped() const override { return true; }
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;

protected:
    // Takes effect at the next drawing.
    void setIsSizeOverflow(bool overflow) { _isSizeOverflow = overflow; }

private:
    struct Look {
        double inset = 8;
        bool hasFill = true;
        Kit::Color fillColor;
        bool hasStroke = true;
        Kit::Color borderColor{0.7175677, 0.7176928, 0.7175599, 1};
        Kit::Color borderInnerColor{0, 0, 0, 0.07};
        double cornerRadius = 2;
        double lineWidth = 1;
        double minHeight = 64;
    };
    Look _look;
    bool _isSizeOverflow = false;
    std::function<void(BorderedField*)> _sizeObserver;
};
