// The panel is a floating layer anchored under the search field, so the
// window keeps it in place through resizes and layout. It never takes
// the keys: the focus stays in the field, and the results controller's
// key monitor moves the hover. Pausing counts generations, so that a
// fade-out that ends after the sheet already ended hides nothing.

#include "Components/Search/SearchResultsWindowController.h"

#include "Components/Search/SearchConstants.h"
#include "Components/Search/SearchField.h"
#include "Components/Search/SearchResultsViewController.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/FloatingLayer.h"
#include "Platform/Kit/Window.h"

using C = SearchConstants;
using ZFoundation::adopt;

ZF_DEFINE_CLASS(SearchResultsWindowController, Kit::Responder)

namespace {
class SearchResultsLayer : public Kit::FloatingLayer {
public:
    using FloatingLayer::FloatingLayer;
    bool canBecomeKeyLayer() const override { return false; }

protected:
    ~SearchResultsLayer() override = default;
};

// A negative duration leaves the animation context's own duration in force: show passes -1, while
// pause and resume pass pauseDuration.
void fade(Kit::View* view, double alpha, double duration, std::function<void()> completion = {})
{
    Kit::AnimationContext::runAnimationGroup(
        [&](Kit::AnimationContext& context) {
            if (duration >= 0)
                context.setDuration(duration);
            Kit::animator(view).setValue("alphaValue", alpha);
        },
        std::move(completion));
}
} // namespace

SearchResultsWindowController::SearchResultsWindowController(DatabaseWrapper* database, ActionContext* context)
{
    _layer = adopt(new SearchResultsLayer({100, 100, C::windowWidth, C::windowHeight}));
    _content = adopt(new SearchResultsViewController());
    _content->setDatabase(database);
    _content->setContext(context);
    _layer->setContentView(_content->view());
    // The callback is stored in an object this controller owns, so a strong reference here would
    // make a cycle that keeps both alive.
    Kit::WeakRef<SearchResultsWindowController> self(this);
    _content->heightDidChange = [self](double height) {
        if (SearchResultsWindowController* s = self.get())
            s->setHeight(height);
    };
    setHeight(_content->listHeight());
}

SearchResultsWindowController::~SearchResultsWindowController()
{
    if (_content)
        _content->heightDidChange = nullptr;
    if (_layer && _layer->isVisible())
        _layer->orderOut();
}

bool SearchResultsWindowController::isVisible() const { return _layer->isVisible(); }

void SearchResultsWindowController::setHeight(double height)
{
    // The origin is the bottom edge, so it has to move when the height changes: a panel from 100
    // to 400 that shrinks to 200 high gets its origin at 400 - 200 = 200, and its top stays at
    // 400.
    Kit::Rect frame = _layer->frame();
    if (frame.height() == height)
        return;
    // The top edge stays 4 points under the field.
    _layer->setFrame({frame.minX(), frame.maxY() - height, C::windowWidth, height});
    // There is no anchor until place() has run, as in the constructor's call; then only the frame
    // is set.
    if (_layer->anchorView())
        _layer->updatePlacement();
}

void SearchResultsWindowController::place()
{
    if (SearchField* field = _searchField.get()) {
        _layer->setAnchor(field, Kit::FloatingLayer::below({0, -gapBelowField}));
        _layer->updatePlacement();
    }
}

void SearchResultsWindowController::show(SearchField* field)
{
    if (isVisible() || !field || !field->window())
        return;
    _searchField = field;
    _paused = false;
    ++_pauseGeneration;
    // Made transparent before the layer comes to the front, so the panel does not flash at full
    // strength before the fade.
    _content->view()->setAlphaValue(0);
    _layer->orderFront(field->window());
    place();
    _content->viewDidAppear();
    fade(_content->view(), 1, -1);
}

void SearchResultsWindowController::close()
{
    // Done before the visibility test: a panel hidden by a pause must forget that pause too, or
    // the sheet's end would bring it back through resume().
    ++_pauseGeneration;
    _paused = false;
    if (!isVisible())
        return;
    _content->viewWillDisappear();
    _layer->orderOut();
    _content->view()->setAlphaValue(1);
}

void SearchResultsWindowController::pause()
{
    // A hidden panel is not marked paused, so resume() will not open one that was not showing.
    if (!isVisible())
        return;
    _paused = true;
    // If this pause gets number 5 and resume() or close() raises the count to 6 before the fade
    // ends, the completion finds 6 instead of 5 and leaves the layer alone.
    uint64_t generation = ++_pauseGeneration;
    Kit::WeakRef<SearchResultsWindowController> self(this);
    fade(_content->view(), 0, pauseDuration, [self, generation] {
        SearchResultsWindowController* s = self.get();
        if (!s || s->_pauseGeneration != generation || !s->isVisible())
            return;
        s->_content->viewWillDisappear();
        s->_layer->orderOut();
    });
}

void SearchResultsWindowController::resume()
{
    if (!_paused)
        return;
    _paused = false;
    ++_pauseGeneration;
    SearchField* field = _searchField.get();
    if (!field || !field->window())
        return;
    _content->view()->setAlphaValue(0);
    // When the sheet ends before the fade-out does, the layer is still in front and the content
    // has not been told to disappear, so viewDidAppear must not be sent again.
    if (!isVisible()) {
        _layer->orderFront(field->window());
        _content->viewDidAppear();
    }
    place();
    fade(_content->view(), 1, pauseDuration);
}
