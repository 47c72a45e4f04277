#pragma once
// The header of one list's results: the list's title in bold, 46 from
// either side, its baseline 5 above the bottom.

#include "Platform/Kit/View.h"

#include <string>

class ZXLabel;

class SearchResultsCollectionHeaderView : public Kit::View {
    ZF_CLASS(SearchResultsCollectionHeaderView)
public:
    static constexpr double horizontalInset = 46;
    static constexpr double baselineInset = 5;

    explicit SearchResultsCollectionHeaderView(const Kit::Rect& frame = {});
    static const std::string& reuseIdentifier();

    ZXLabel* label() const { return _label.get(); }
    bool isFlipped() const override { return true; }
    void layout() override;

protected:
    ~SearchResultsCollectionHeaderView() override;

private:
    ZFoundation::ObjPtr<ZXLabel> _label;
};
