#pragma once
// The search results panel: a floating layer of the main window that
// hangs 4 points under the search field, left edges aligned, follows the
// field when the window resizes, fades in when shown and steps aside
// while the main window shows a sheet. The panel is made once and reused
// for every search.

#include "Platform/Kit/Responder.h"
#include "Platform/Kit/WeakRef.h"

class ActionContext;
class DatabaseWrapper;
class SearchField;
class SearchResultsViewController;

namespace Kit {
class FloatingLayer;
}

class SearchResultsWindowController : public Kit::Responder {
    ZF_CLASS(SearchResultsWindowController)
public:
    static constexpr double gapBelowField = 4;
    static constexpr double pauseDuration = 0.1;

    SearchResultsWindowController(DatabaseWrapper* database, ActionContext* context);

    SearchResultsViewController* contentViewController() const { return _content.get(); }
    Kit::FloatingLayer* layer() const { return _layer.get(); }
    bool isVisible() const;
    bool isPaused() const { return _paused; }

    // Places the panel under the field and fades it in, unless it shows already.
    void show(SearchField* field);
    // At once, without a fade.
    void close();
    // A sheet begins: fades out in 0.1 s and hides.
    void pause();
    // The sheet ended: back under the field, fading in over 0.1 s.
    void resume();

protected:
    ~SearchResultsWindowController() override;

private:
    void place();
    void setHeight(double height);

    ZFoundation::ObjPtr<SearchResultsViewController> _content;
    ZFoundation::ObjPtr<Kit::FloatingLayer> _layer;
    Kit::WeakRef<SearchField> _searchField;
    bool _paused = false;
    uint64_t _pauseGeneration = 0;
};
