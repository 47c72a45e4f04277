#pragma once
// A row of equally wide segments, one of which is selected. A click selects
// the segment under it on release, Left and Right arrows move the selection;
// either sends the action. Subclasses draw their own look around the
// segments' labels.

#include "Platform/Kit/Font.h"
#include "Platform/Kit/View.h"

#include <string>
#include <vector>

namespace Kit {

class SegmentedView : public View {
    ZF_CLASS(SegmentedView)
public:
    explicit SegmentedView(const Rect& frame = {});

    int segmentCount() const { return int(_labels.size()); }
    void setSegmentCount(int count);
    const std::u16string& labelForSegment(int segment) const;
    void setLabel(const std::u16string& label, int segment);
    // -1: none.
    int selectedSegment() const { return _selected; }
    void setSelectedSegment(int segment);
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled);
    const Font& font() const { return _font; }
    void setFont(const Font& font);

    Responder* target() const { return _target.get(); }
    void setTarget(Responder* target) { _target = target; }
    Selector action() const { return _action; }
    void setAction(Selector action) { _action = action; }

    // The segment at a point of the bounds; -1 outside.
    int segmentAtPoint(Point point) const;
    Rect rectOfSegment(int segment) const;
    // The labels, centred in their segments.
    void drawSegmentContents(GraphicsContext& context);

    Size intrinsicContentSize() const override;
    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return _enabled; }
    void mouseDown(const Event& event) override;
    void mouseUp(const Event& event) override;
    void keyDown(const Event& event) override;
    void drawRect(GraphicsContext& context, const Rect& dirtyRect) override;

private:
    void selectByUser(int segment);

    std::vector<std::u16string> _labels;
    int _selected = -1;
    int _pressed = -1;
    bool _enabled = true;
    Font _font = Font::systemFont(13);
    WeakRef<Responder> _target;
    Selector _action;
};

} // namespace Kit
