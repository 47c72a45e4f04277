// The gap has three phases: collapsed (-2), spreading and spread (3). A
// spread starts only from a hovered compact dot of a task with more than
// one tag; until the dots have spread, nothing is drawn highlighted and a
// compact dot's name waits, so the label never shows above a moving dot.

#include "Controls/TagsIndicator/TagsIndicatorOverlayView.h"

#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/BaseViews/OverlayWindow.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/TagsIndicator/TagsIndicatorConstants.h"
#include "Controls/Tracking/TrackingAreasDisabler.h"
#include "Controls/Tracking/ViewTrackingExtensions.h"
#include "Model/Bridging/TagWrapper.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/Event.h"
#include "Platform/Kit/Window.h"

#include <algorithm>

ZF_DEFINE_CLASS(TagsIndicatorOverlayView, Kit::View)

using C = TagsIndicatorConstants;
using ZFoundation::ObjPtr;

namespace {
// Has to equal the renderer's kCompactTags, the number of dots a trimmed layout shows; hovering
// one of these dots can start a spread.
constexpr size_t kCompactDots = 3;

// The label sits in the background, which is the window's content. makeNamePanel() creates all
// three together, so a null window means that none of them exists yet.
struct NameLabelPanel {
    ObjPtr<OverlayWindow> window;
    ObjPtr<BackgroundView> background;
    ObjPtr<ZXLabel> label;
};

NameLabelPanel& namePanel()
{
    static NameLabelPanel panel;
    return panel;
}

NameLabelPanel& makeNamePanel()
{
    NameLabelPanel& panel = namePanel();
    if (!panel.window) {
        panel.window = ZFoundation::adopt(new OverlayWindow());
        panel.background = ZFoundation::adopt(new BackgroundView());
        panel.background->setFillColor(C::nameLabelBackgroundColor());
        panel.background->setHasFill(true);
        panel.background->setCornerRadius(C::nameLabelCornerRadius);
        panel.label = ZFoundation::adopt(new ZXLabel());
        panel.label->setText(u"LABEL");
        panel.label->setFont(C::nameLabelFont());
        panel.label->setTextColor(C::nameLabelTextColor());
        panel.background->addSubview(panel.label.get());
        panel.window->setContent(panel.background.get());
    }
    return panel;
}

// Goes through namePanel() rather than makeNamePanel(), so hiding a label that was never shown
// does not create its window.
void orderOutNamePanel()
{
    if (NameLabelPanel& panel = namePanel(); panel.window && panel.window->isVisible())
        panel.window->orderOut();
}

// Tries the wrapper types in turn; null or an object of another type gives nullopt, since
// dynamic_cast of null is null.
std::optional<std::u16string> nameOf(ObjectWrapper* object)
{
    if (auto* delegate = dynamic_cast<DelegateWrapper*>(object))
        return delegate->nameForUI();
    if (auto* location = dynamic_cast<LocationWrapper*>(object))
        return location->titleForUI();
    if (auto* tag = dynamic_cast<TagWrapper*>(object))
        return tag->titleForUI();
    return std::nullopt;
}
} // namespace

TagsIndicatorOverlayView::TagsIndicatorOverlayView(const Kit::Rect& frame) : View(frame), _currentGap(C::collapsedGap)
{
}

TagsIndicatorOverlayView::~TagsIndicatorOverlayView() = default;

Kit::View* TagsIndicatorOverlayView::nameLabelPanelView() { return namePanel().background.get(); }

bool TagsIndicatorOverlayView::isNameLabelVisible()
{
    return namePanel().window && namePanel().window->isVisible();
}

std::u16string TagsIndicatorOverlayView::nameLabelText()
{
    return namePanel().label ? namePanel().label->text() : std::u16string();
}

Kit::Rect TagsIndicatorOverlayView::nameLabelFrame()
{
    return namePanel().window ? namePanel().window->frame() : Kit::Rect{};
}

void TagsIndicatorOverlayView::setDelegate(TagsIndicatorOverlayViewDelgate* delegate)
{
    if (delegate == _delegate)
        return;
    TagsIndicatorOverlayViewDelgate* previous = _delegate;
    // The new delegate is stored before the old one is told, so a resign callback that reads
    // delegate() already sees its successor.
    _delegate = delegate;
    if (previous)
        previous->tagsIndicatorOverlayViewDidResign(this);
}

void TagsIndicatorOverlayView::setCurrentGap(double gap)
{
    _currentGap = gap;
    setNeedsDisplay();
}

// spread() and collapse() animate under this key, so the string must match theirs. Each value the
// animator sets goes through setCurrentGap(), which also asks for a redraw.
std::optional<Kit::AnimatableProperty> TagsIndicatorOverlayView::animatablePropertyForKey(std::string_view key)
{
    if (key == "_currentGap")
        return Kit::AnimatableProperty::number([this] { return _currentGap; },
                                               [this](double gap) { setCurrentGap(gap); });
    return View::animatablePropertyForKey(key);
}

// Counts the container's tags in full, whatever the renderer's trim, and leaves the icons out:
// five tags and a delegate give 5. Without a renderer or container it is 0.
size_t TagsIndicatorOverlayView::tagCount() const
{
    ContainerWrapper* tags = _renderer ? _renderer->container() : nullptr;
    return tags ? size_t(tags->objectsCount()) : 0;
}

// The comparison is exact, so the animation has to land on expandedGap itself; a gap of 2.9 still
// counts as moving.
bool TagsIndicatorOverlayView::isSpread() const { return _currentGap == C::expandedGap; }

// Indexes follow the renderer's order, tags before icons. With two tags and a delegate, index 2 is
// the delegate icon: min(2, 3) is 2, so the answer is false. With five tags, index 3 is false too.
bool TagsIndicatorOverlayView::namesCompactDot(size_t index) const
{
    return index < std::min(tagCount(), kCompactDots);
}

// Receives the item under the pointer on each mouse event. Clearing the highlight hides the label,
// the same index again only redraws, and a new index may start a spread before the label is
// updated.
void TagsIndicatorOverlayView::setHighlightedIndex(std::optional<size_t> index)
{
    std::optional<size_t> old = _highlightedIndex;
    _highlightedIndex = index;
    setNeedsDisplay();
    if (!index) {
        if (old)
            updateNameLabel();
        return;
    }
    if (index == old)
        return;
    // tagCount() is 0 without a renderer, so the first test also guards the dereference below.
    // Reaching another compact dot before the gap is 3 starts a new spread, which outdates the
    // earlier one's completion.
    if (tagCount() > 1 && namesCompactDot(*index) && _currentGap < C::expandedGap) {
        // Tags from the fourth on must be in the layout before the gap grows, because the renderer
        // fades them in as it widens.
        _renderer->setTrim(false);
        spread();
    }
    updateNameLabel();
}

void TagsIndicatorOverlayView::spread()
{
    // The completion compares this number with the counter; a later spread or collapse raises the
    // counter and so silences this run.
    unsigned run = ++_animation;
    // The completion may run after the overlay is gone, so it holds a weak reference and checks it
    // first.
    Kit::WeakRef<TagsIndicatorOverlayView> weak(this);
    Kit::AnimationContext::runAnimationGroup(
        [this](Kit::AnimationContext& context) {
            context.setDuration(spreadDuration);
            context.setTimingFunction(Kit::TimingFunction::easeIn());
            Kit::animator(this).setValue("_currentGap", C::expandedGap);
        },
        [weak, run] {
            TagsIndicatorOverlayView* overlay = weak.get();
            if (!overlay || run != overlay->_animation)
                return;
            // With the gap at its end value isSpread() turns true: the redraw can now show the
            // highlight and the label held back so far can appear.
            overlay->setNeedsDisplay();
            overlay->updateNameLabel();
        });
}

void TagsIndicatorOverlayView::collapse(std::function<void()> completion)
{
    // Outdates a spread still under way, so that its completion does not bring up the label while
    // the dots close.
    ++_animation;
    Kit::AnimationContext::runAnimationGroup(
        [this](Kit::AnimationContext& context) {
            context.setDuration(collapseDuration);
            context.setTimingFunction(Kit::TimingFunction::easeIn());
            Kit::animator(this).setValue("_currentGap", C::collapsedGap);
        },
        [completion = std::move(completion)] {
            // Calling an empty std::function throws, so the check lets callers pass none.
            if (completion)
                completion();
        });
}

// Brings the shared label into line with the highlight: hidden when there is nothing to name or a
// compact dot must wait, otherwise filled, sized to its text and placed above the item.
void TagsIndicatorOverlayView::updateNameLabel()
{
    if (!_highlightedIndex || !_renderer) {
        orderOutNamePanel();
        return;
    }
    size_t index = *_highlightedIndex;
    // With three tags still spreading, index 1 waits here, while index 3, an icon, goes on. A
    // single tag never spreads, so it must pass at the collapsed gap or its name would never show.
    if (tagCount() > 1 && !isSpread() && namesCompactDot(index)) {
        orderOutNamePanel();
        return;
    }
    Kit::Window* w = window();
    if (!w)
        return;
    // The null view stands for the window's coordinates, in which the label's frame is set below.
    Kit::Rect r = convertRectToView(_renderer->rectAt(index), nullptr);
    NameLabelPanel& panel = makeNamePanel();
    const auto& objects = _renderer->orderedObjects();
    if (index < objects.size())
        if (std::optional<std::u16string> name = nameOf(objects[index].get()))
            panel.label->setText(*name);
    Kit::Size text = panel.label->intrinsicContentSize();
    double inset = C::nameLabelInset;
    // Text 30 wide and 10 high with an inset of 1 gives a window of 32 by 12. Over an item with
    // midX 100 and top 20, its origin is (84, 24): centred, and 4 points above.
    double width = text.width + 2 * inset;
    panel.label->setFrame({inset, inset, text.width, text.height});
    panel.window->setFrame({r.midX() - 0.5 * width, r.maxY() + nameLabelSpacing, width, text.height + 2 * inset});
    panel.window->orderFront(w);
}

void TagsIndicatorOverlayView::viewWillMoveToWindow(Kit::Window* newWindow)
{
    View::viewWillMoveToWindow(newWindow);
    // The observer calls into this view, so it is kept only while the view is in a window. Each
    // change of a disabler rebuilds the tracking area.
    if (newWindow)
        _disablerChanged.observe(TrackingAreaDisablerDidChangeNotification, nullptr,
                                 [this](const std::string&, const void*) { updateTrackingAreas(); });
    else
        _disablerChanged.reset();
}

void TagsIndicatorOverlayView::updateTrackingAreas()
{
    View::updateTrackingAreas();
    TrackingAreasDisabler* disabler = _delegate ? _delegate->tagsIndicatorOverlayViewTrackingAreasDisabler(this) : nullptr;
    bool disabled = disabler && disabler->trackingAreasDisabled();
    // The local reference keeps the old area alive for its removal after the member is cleared.
    if (ObjPtr<Kit::TrackingArea> old = _mainTrackingArea) {
        _mainTrackingArea.reset();
        // Only switching tracking off reports an exit: a rebuild while the
        // pointer stays (the layer placed again) must not close the overlay.
        if (disabled)
            removeTrackingAreaSynthesizingEvents(this, old.get());
        else
            removeTrackingArea(old.get());
    }
    if (disabled)
        return;
    _mainTrackingArea = ZFoundation::adopt(new Kit::TrackingArea(
        bounds(),
        Kit::TrackingOption::MouseEnteredAndExited | Kit::TrackingOption::MouseMoved |
            Kit::TrackingOption::ActiveAlways | Kit::TrackingOption::InVisibleRect,
        this));
    addTrackingAreaSynthesizingEvents(this, _mainTrackingArea.get());
}

void TagsIndicatorOverlayView::updateHighlight(const Kit::Event& event)
{
    if (!_renderer) {
        setHighlightedIndex(std::nullopt);
        return;
    }
    // Hit testing uses the renderer's last layout, whose gap and bounds drawRect() supplies, so
    // hits match what was drawn.
    setHighlightedIndex(_renderer->indexOfObjectAt(convertPointFromView(event.locationInWindow(), nullptr)));
}

void TagsIndicatorOverlayView::mouseEntered(const Kit::Event& event) { updateHighlight(event); }

void TagsIndicatorOverlayView::mouseMoved(const Kit::Event& event) { updateHighlight(event); }

void TagsIndicatorOverlayView::mouseExited(const Kit::Event&)
{
    // The highlight goes first, so the floating label, which is a window apart from this view, is
    // hidden before the delegate reacts to the exit.
    setHighlightedIndex(std::nullopt);
    if (_delegate)
        _delegate->tagsIndicatorOverlayViewDidExit(this);
}

void TagsIndicatorOverlayView::drawRect(Kit::GraphicsContext& context, const Kit::Rect&)
{
    if (!_renderer)
        return;
    // An animation step only stores _currentGap; here it reaches the renderer, which lays out
    // again. rectAt() and hit testing depend on that too.
    _renderer->setGap(_currentGap);
    _renderer->setBounds(bounds());
    // Until several tags have spread, the highlight is withheld from the icons as well as the
    // dots. A single tag gets it at once.
    std::optional<size_t> highlighted = tagCount() > 1 && !isSpread() ? std::nullopt : _highlightedIndex;
    _renderer->draw(highlighted, context);
}
