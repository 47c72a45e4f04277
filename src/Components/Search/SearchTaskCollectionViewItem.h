#pragma once
// One found task in the search results: a completion check box, the title
// and, only where the query matched them, the notes, the delegate's name
// and the location's title. Every occurrence of every term is marked in
// that term's colour (term i takes colour i mod 7). The row shows hover,
// selection and drop-target states on its background and carries the
// task's linking outlet.

#include "Components/TaskLinkingUI/LinkingArea.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Platform/Kit/AttributedString.h"
#include "Platform/Kit/CollectionViewItem.h"

#include <optional>
#include <string>
#include <vector>

class CheckBox;
class LinkerOutletView;
class SearchResultTextView;
class TaskWrapper;

class SearchTaskCollectionViewItem : public Kit::CollectionViewItem, public LinkingSource {
    ZF_CLASS(SearchTaskCollectionViewItem)
public:
    static constexpr double minimumHeight = 32;
    static constexpr double textLeading = 47;

    SearchTaskCollectionViewItem();
    static const std::string& identifier();

    TaskWrapper* task() const { return _task.get(); }
    void setTask(TaskWrapper* task);
    const std::optional<std::vector<std::u16string>>& tokens() const { return _tokens; }
    void setTokens(std::optional<std::vector<std::u16string>> tokens) { _tokens = std::move(tokens); }
    bool isMouseOver() const { return _isMouseOver; }
    void setIsMouseOver(bool over);
    // Rebuilds texts, rows and background from the task and the tokens.
    void update();
    // The row's height at that width, between 32 and 300.
    double fittingHeight(double width);

    // Marks every occurrence of `term`; answers whether it occurs.
    static bool highlight(const std::u16string& term, Kit::AttributedString& text, const Kit::Color& color);

    // The parts, for the list and tests.
    CheckBox* checkBox() const { return _checkBox.get(); }
    LinkerOutletView* linkerOutlet() const { return _linkerOutlet.get(); }
    SearchResultTextView* titleLabel() const { return _title.get(); }
    SearchResultTextView* notesLabel() const { return _notes.get(); }
    SearchResultTextView* delegateLabel() const { return _delegate.get(); }
    SearchResultTextView* locationLabel() const { return _location.get(); }
    SearchResultTextView* delegateCaption() const { return _captionDelegate.get(); }
    SearchResultTextView* locationCaption() const { return _captionLocation.get(); }
    bool isNotesRowShown() const;
    bool isDelegateRowShown() const;
    bool isLocationRowShown() const;

    // A link dragged from this row starts at its knob.
    Kit::View* linkingSourceView() const override;
    Kit::Rect sourceRect() const override;

    void loadView() override;
    void setSelected(bool selected) override;
    void setHighlightState(Kit::CollectionViewItemHighlightState state) override;
    void prepareForReuse() override;

protected:
    ~SearchTaskCollectionViewItem() override;

private:
    void updateBackground();
    void layoutParts(double width);
    void toggleCompletion();

    ZFoundation::ObjPtr<TaskWrapper> _task;
    std::optional<std::vector<std::u16string>> _tokens;
    bool _isMouseOver = false;
    ZFoundation::ObjPtr<CheckBox> _checkBox;
    ZFoundation::ObjPtr<LinkerOutletView> _linkerOutlet;
    ZFoundation::ObjPtr<SearchResultTextView> _title;
    ZFoundation::ObjPtr<SearchResultTextView> _notes;
    ZFoundation::ObjPtr<SearchResultTextView> _captionDelegate;
    ZFoundation::ObjPtr<SearchResultTextView> _delegate;
    ZFoundation::ObjPtr<SearchResultTextView> _captionLocation;
    ZFoundation::ObjPtr<SearchResultTextView> _location;
    double _contentBottom = minimumHeight;
};
