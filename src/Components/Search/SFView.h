#pragma once
// The editable single-line text inside the search field: no background of
// its own, white text; it tells the field when editing begins and ends,
// after each change, and on Escape.

#include "Platform/Kit/TextField.h"

class SearchField;

class SFView : public Kit::TextField {
    ZF_CLASS(SFView)
public:
    explicit SFView(SearchField* owner);

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

protected:
    ~SFView() override;

private:
    friend class SearchField;
    SearchField* _owner; // owns this view; cleared when it goes
};
