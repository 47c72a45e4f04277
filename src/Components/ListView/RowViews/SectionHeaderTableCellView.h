#pragma once
// The cell of a section header row: the list's title and, after it, the
// count of its tasks in the secondary font and colour, kept clear of the
// link lanes on the right.

#include "Platform/Kit/View.h"

class ZXLabel;

class SectionHeaderTableCellView : public Kit::View {
    ZF_CLASS(SectionHeaderTableCellView)
public:
    static constexpr double leading = 20;
    static constexpr double titleToCount = 8;
    // The text's baseline area: the bottom part of a 60-point header.
    static constexpr double bottomMargin = 10;

    explicit SectionHeaderTableCellView(const Kit::Rect& frame = {});

    ZXLabel* textField() const { return _textField.get(); }
    ZXLabel* secondaryField() const { return _secondaryField.get(); }
    void setTitle(const std::u16string& title, uint64_t tasksCount);
    // "%d task(s)", localized.
    static std::u16string countText(uint64_t tasksCount);

    bool isFlipped() const override { return true; }
    void layout() override;
    void resizeSubviewsWithOldSize(Kit::Size oldSize) override { layout(); }

protected:
    ~SectionHeaderTableCellView() override;

private:
    ZFoundation::ObjPtr<ZXLabel> _textField;
    ZFoundation::ObjPtr<ZXLabel> _secondaryField;
};
