// The row builds its texts afresh on every update: the title with the
// title attributes, the notes, delegate name and location title with the
// notes attributes, each term's occurrences marked in its colour. The
// parts are placed by hand from the top, so that the controller can
// measure a row by laying out one prototype at the row's width.

#include "Components/Search/SearchTaskCollectionViewItem.h"

#include "Actions/Action.h"
#include "Actions/ActionSupport.h"
#include "Actions/CompletionActions.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/Search/SearchConstants.h"
#include "Components/Search/SearchResultTextView.h"
#include "Components/Search/SearchTermRanges.h"
#include "Controls/CheckBox/CheckBox.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Layout/AttributedStringGeometry.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Bridging/TaskWrapper.h"

#include <algorithm>
#include <cmath>
#include <functional>

using C = SearchConstants;
using ZFoundation::adopt;

ZF_DEFINE_CLASS(SearchTaskCollectionViewItem, Kit::CollectionViewItem)

namespace {
constexpr double kVerticalPadding = 8;
constexpr double kCheckBoxLeading = 18;
constexpr double kTrailingRoom = 30;
constexpr double kRowSpacing = 2;
constexpr double kCaptionSpacing = 4;

Kit::TextAttributes colored(const Kit::Color& color)
{
    Kit::TextAttributes attributes;
    attributes.foreground = color;
    return attributes;
}

const Kit::Font& titleFont()
{
    static const Kit::Font font = Kit::Font::systemFont(13, QFont::Medium);
    return font;
}

const Kit::Font& notesFont()
{
    static const Kit::Font font = Kit::Font::systemFont(11, QFont::Light);
    return font;
}

const Kit::Color& completedColor()
{
    static const Kit::Color color = Kit::Color::named("text-completed").value_or(Kit::Color(0.6, 0.6, 0.63));
    return color;
}

// Places the row's parts whenever its size changes.
class SearchTaskRowView : public BackgroundView {
public:
    std::function<void()> layoutHandler;
    bool mouseDownCanMoveWindow() const override { return false; }
    void layout() override
    {
        BackgroundView::layout();
        if (layoutHandler)
            layoutHandler();
    }

protected:
    ~SearchTaskRowView() override = default;
};
} // namespace

SearchTaskCollectionViewItem::SearchTaskCollectionViewItem() = default;
SearchTaskCollectionViewItem::~SearchTaskCollectionViewItem() = default;

const std::string& SearchTaskCollectionViewItem::identifier()
{
    static const std::string name = "SearchTaskCollectionViewItem";
    return name;
}

void SearchTaskCollectionViewItem::loadView()
{
    // setView must take its own reference, since release() gives up the one from new and the raw
    // pointer is still used below.
    auto* background = new SearchTaskRowView();
    setView(background);
    background->release();
    _checkBox = adopt(new CheckBox());
    Kit::WeakRef<SearchTaskCollectionViewItem> self(this);
    _checkBox->setTarget(this);
    _checkBox->setAction(Kit::Selector("toggleCompletion:"));
    setActionHandler(Kit::Selector("toggleCompletion:"), [self](ZFoundation::Object*) {
        if (SearchTaskCollectionViewItem* s = self.get())
            s->toggleCompletion();
    });
    _linkerOutlet = adopt(new LinkerOutletView());
    _title = adopt(new SearchResultTextView());
    _notes = adopt(new SearchResultTextView());
    _captionDelegate = adopt(new SearchResultTextView());
    _delegate = adopt(new SearchResultTextView());
    _captionLocation = adopt(new SearchResultTextView());
    _location = adopt(new SearchResultTextView());
    for (Kit::View* part : {(Kit::View*)_checkBox.get(), (Kit::View*)_title.get(), (Kit::View*)_notes.get(),
                            (Kit::View*)_captionDelegate.get(), (Kit::View*)_delegate.get(),
                            (Kit::View*)_captionLocation.get(), (Kit::View*)_location.get(),
                            (Kit::View*)_linkerOutlet.get()})
        background->addSubview(part);
    background->layoutHandler = [self] {
        if (SearchTaskCollectionViewItem* s = self.get())
            s->layoutParts(s->view()->bounds().width());
    };
    updateBackground();
}

// Only stores the task. The row shows it after update(), which needs the tokens set as well.
void SearchTaskCollectionViewItem::setTask(TaskWrapper* task) { _task = task; }

void SearchTaskCollectionViewItem::setIsMouseOver(bool over)
{
    if (over == _isMouseOver)
        return;
    _isMouseOver = over;
    update();
}

void SearchTaskCollectionViewItem::setSelected(bool selected)
{
    // Compared before the base call, which stores the new state; an unchanged selection then costs
    // no rebuild of the texts.
    bool changed = selected != isSelected();
    Kit::CollectionViewItem::setSelected(selected);
    if (changed)
        update();
}

void SearchTaskCollectionViewItem::setHighlightState(Kit::CollectionViewItemHighlightState state)
{
    Kit::CollectionViewItem::setHighlightState(state);
    update();
}

void SearchTaskCollectionViewItem::prepareForReuse()
{
    Kit::CollectionViewItem::prepareForReuse();
    // This may run a full update() with the old task still set. The clearing below leaves the
    // labels' texts as they are; they change at the next update() that has both a task and tokens.
    setIsMouseOver(false);
    _task = nullptr;
    _tokens.reset();
}

// Marks the ranges found by searchTermRanges: "an" in "Banana" gives (1, 2) and (3, 2). Only
// attributes change, not the characters, so the ranges stay valid through the loop.
bool SearchTaskCollectionViewItem::highlight(const std::u16string& term, Kit::AttributedString& text,
                                             const Kit::Color& color)
{
    auto ranges = searchTermRanges(term, text.string());
    for (auto [start, length] : ranges) {
        // The attributes at the match's first unit are extended, which keeps the font, and then
        // applied to the whole match. The foreground is set as well, so matches in a completed
        // task's text take the normal colour.
        Kit::TextAttributes attributes = text.attributesAt(start);
        attributes.background = color;
        attributes.underline = true;
        attributes.underlineColor = color.withPressedEffect();
        attributes.foreground = C::resultTextColor();
        text.setAttributes(attributes, start, length);
    }
    return !ranges.empty();
}

// The labels exist only after loadView(), so the loaded test has to come first in these three.
bool SearchTaskCollectionViewItem::isNotesRowShown() const { return isViewLoaded() && !_notes->isHidden(); }
bool SearchTaskCollectionViewItem::isDelegateRowShown() const { return isViewLoaded() && !_delegate->isHidden(); }
bool SearchTaskCollectionViewItem::isLocationRowShown() const { return isViewLoaded() && !_location->isHidden(); }

void SearchTaskCollectionViewItem::update()
{
    view();
    // Missing tokens and an empty list differ: without tokens the texts are left alone, while an
    // empty list rebuilds them with only the title showing, since no term can match.
    if (!_task || !_tokens) {
        updateBackground();
        return;
    }
    const bool complete = _task->isComplete();
    const Kit::Color& textColor = complete ? completedColor() : C::resultTextColor();
    Kit::AttributedString title(_task->titleForUI(), titleFont(), colored(textColor));
    Kit::AttributedString notes(_task->notes(), notesFont(), colored(textColor));
    DelegateWrapper* delegate = _task->delegate();
    LocationWrapper* location = _task->location();
    Kit::AttributedString delegateName(delegate ? delegate->name() : u"", notesFont(), colored(textColor));
    Kit::AttributedString locationTitle(location ? location->title() : u"", notesFont(), colored(textColor));
    bool inNotes = false, inDelegate = false, inLocation = false;
    const auto& colors = C::highlightColors();
    for (size_t i = 0; i < _tokens->size(); ++i) {
        const std::u16string& term = (*_tokens)[i];
        // Colours repeat when the terms outnumber them: with 7 colours, i = 7 takes colour 0
        // again. Where matches of two terms overlap, the later term's colour stays.
        const Kit::Color& color = colors[i % colors.size()];
        highlight(term, title, color);
        // highlight() stands left of || so that it runs for every term. The other way round, the
        // first match would short-circuit it and later terms would stay unmarked.
        inNotes = highlight(term, notes, color) || inNotes;
        if (delegate)
            inDelegate = highlight(term, delegateName, color) || inDelegate;
        if (location)
            inLocation = highlight(term, locationTitle, color) || inLocation;
    }
    auto showRow = [&](bool shown, SearchResultTextView* caption, SearchResultTextView* label,
                       Kit::AttributedString& text, const char* captionKey) {
        caption->setHidden(!shown);
        label->setHidden(!shown);
        if (!shown)
            return;
        label->setText(text);
        caption->setText(Kit::AttributedString(ActionSupport::localized(captionKey), notesFont(), colored(textColor)));
    };
    showRow(delegate && inDelegate, _captionDelegate.get(), _delegate.get(), delegateName, "SearchResultDelegateCaption");
    showRow(location && inLocation, _captionLocation.get(), _location.get(), locationTitle, "SearchResultLocationCaption");
    _title->setText(title);
    _notes->setText(notes);
    _notes->setHidden(notes.length() == 0 || !inNotes);
    _checkBox->setIsComplete(complete);
    _checkBox->setNeedsDisplay();
    _linkerOutlet->setTaskID(_task->objectID());
    // Comes after the texts and hidden flags, which the layout measures and tests. It is called
    // directly because new texts may need new frames although the row's size has not changed.
    layoutParts(view()->bounds().width());
    updateBackground();
}

// One state wins, in the order drop target, selected, hovered. The stroke is switched off first
// and only the drop target turns it on again, so it does not linger once the drag has moved on.
void SearchTaskCollectionViewItem::updateBackground()
{
    auto* background = dynamic_cast<BackgroundView*>(view());
    if (!background)
        return;
    background->setCornerRadius(C::itemCornerRadius);
    background->setHasStroke(false);
    const Kit::Color& selection = GlobalConstants::selectionNormalColor();
    if (highlightState() == Kit::CollectionViewItemHighlightState::AsDropTarget) {
        const Kit::Color& link = GlobalConstants::linkColor();
        background->setFillColor(link.withAlphaComponent(0.5));
        background->setStrokeColor(link);
        background->setStrokeWidth(2);
        background->setHasFill(true);
        background->setHasStroke(true);
    } else if (isSelected()) {
        background->setFillColor(selection.withAlphaComponent(0.5));
        background->setHasFill(true);
    } else if (_isMouseOver) {
        background->setFillColor(selection.withAlphaComponent(0.25));
        background->setHasFill(true);
    } else {
        background->setHasFill(false);
    }
    background->setNeedsDisplay();
}

// Returns nothing; fittingHeight reads the bottom back from the frames.
void SearchTaskCollectionViewItem::layoutParts(double width)
{
    if (!isViewLoaded())
        return;
    // At a width of 400 the text gets 400 - 47 - 30 = 323 points. The floor of 10 keeps the width
    // positive for a row that has no size yet.
    const double textWidth = std::max(10.0, width - textLeading - kTrailingRoom);
    double y = kVerticalPadding;
    double titleHeight = std::max(16.0, _title->heightForWidth(textWidth));
    _title->setFrame({textLeading, y, textWidth, titleHeight});
    // The box is centred on the title's first line, not on the whole title: a 16-point title gives
    // an offset of 0, and one of 18 points or more gives (18 - 16) / 2 = 1.
    _checkBox->setFrame({kCheckBoxLeading, y + (std::min(titleHeight, 18.0) - 16) / 2, 16, 16});
    Kit::Size outlet = _linkerOutlet->intrinsicContentSize();
    _linkerOutlet->setFrame({width - 8 - outlet.width, y + (std::min(titleHeight, 18.0) - outlet.height) / 2,
                             outlet.width, outlet.height});
    y += titleHeight;
    if (!_notes->isHidden()) {
        double h = _notes->heightForWidth(textWidth);
        _notes->setFrame({textLeading, y + kRowSpacing, textWidth, h});
        y += kRowSpacing + h;
    }
    // Caption and label share a line and the taller one's height. With a text width of 323 and a
    // caption measuring 52.3, captionWidth is 53, the label starts at 47 + 53 + 4 = 104 and gets
    // 323 - 53 - 4 = 266.
    auto placeRow = [&](SearchResultTextView* caption, SearchResultTextView* label) {
        if (label->isHidden())
            return;
        double captionWidth = std::ceil(zx_size(caption->text()).width);
        double labelWidth = std::max(10.0, textWidth - captionWidth - kCaptionSpacing);
        double h = std::max(caption->heightForWidth(captionWidth + 1), label->heightForWidth(labelWidth));
        caption->setFrame({textLeading, y + kRowSpacing, captionWidth + 1, h});
        label->setFrame({textLeading + captionWidth + kCaptionSpacing, y + kRowSpacing, labelWidth, h});
        y += kRowSpacing + h;
    };
    placeRow(_captionDelegate.get(), _delegate.get());
    placeRow(_captionLocation.get(), _location.get());
    // With a 16-point title alone this is 8 + 16 + 8 = 32, the minimum height; 14-point notes make
    // it 8 + 16 + 2 + 14 + 8 = 48.
    _contentBottom = y + kVerticalPadding;
}

// Measures by really moving this item's parts, and update() must have set the texts first. A
// bottom at 340 is cut to 300, but the frames are not shrunk to fit.
double SearchTaskCollectionViewItem::fittingHeight(double width)
{
    view();
    layoutParts(width);
    return std::clamp(_contentBottom, minimumHeight, C::maximumItemHeight);
}

void SearchTaskCollectionViewItem::toggleCompletion()
{
    // A row cleared for reuse has no task. The action is only queued here; the row's text colours
    // follow at the next update().
    if (!_task)
        return;
    Action::enqueue(CompletionAction::toggling(_task.get(), _checkBox.get()).get());
}

// This view and sourceRect() belong together: the rectangle is in this view's coordinates. Before
// loadView() they are null and empty.
Kit::View* SearchTaskCollectionViewItem::linkingSourceView() const
{
    return _linkerOutlet ? _linkerOutlet->superview() : nullptr;
}

Kit::Rect SearchTaskCollectionViewItem::sourceRect() const
{
    if (!_linkerOutlet)
        return {};
    return _linkerOutlet->convertRectToView(_linkerOutlet->bounds(), _linkerOutlet->superview());
}
