#pragma once
// The strip at the right edge of the list's task table on which the links
// between the listed tasks are drawn as lanes, each from the enabling
// task's row to the dependent task's row with an arrowhead at the latter.
// The lanes model lays them out; this view draws them, finds the one under
// the pointer, keeps the hovered and the selected one, and shows the round
// invert button on the selected link while it has the key focus. Commands
// (delete, invert, insert a task) go to the delegate, never to the model.
//
// It lies in the table's own vertical coordinates: flipped, from the
// table's top, over the table's full height. Main thread only.

#include "Components/ListView/TaskConnectionsView/TaskLinksEnvironment.h"
#include "Components/ListView/TaskConnectionsView/TaskLinksModel.h"
#include "Platform/Kit/TrackingArea.h"
#include "Platform/Kit/View.h"

#include <functional>

class EdgeWrapper;
class TaskLinksView;
class TaskWrapper;
class ZXButton;

namespace Kit {
class TableView;
}

class TaskLinksViewDelegate {
public:
    // The link that has just become the selected one.
    virtual void taskLinksViewDidSelect(TaskLinksView& view, EdgeWrapper* edge) = 0;
    virtual void taskLinksViewDidDeselect(TaskLinksView& view) = 0;
    virtual void taskLinksViewDelete(TaskLinksView& view, EdgeWrapper* edge) = 0;
    virtual void taskLinksViewInvert(TaskLinksView& view, EdgeWrapper* edge) = 0;
    virtual void taskLinksViewInsertTask(TaskLinksView& view, EdgeWrapper* edge) = 0;

protected:
    ~TaskLinksViewDelegate() = default;
};

class TaskLinksView : public Kit::View, public TaskLinksEnvironment {
    ZF_CLASS(TaskLinksView)
public:
    static constexpr double lineWidth = 2;
    static constexpr double arrowLength = 5;
    // Links whose bounds, grown by this, miss the dirty rectangle are skipped.
    static constexpr double cullMargin = 10;
    // A link's own redraw: its hit outline grown by this above and below.
    static constexpr double redrawMargin = 3;
    static constexpr double invertButtonSize = 16;
    static constexpr double inversionDuration = 0.75;

    // The table is borrowed: it holds this view and outlives it.
    explicit TaskLinksView(Kit::TableView* tableView);

    // Not retained.
    TaskLinksViewDelegate* delegate() const { return _delegate; }
    void setDelegate(TaskLinksViewDelegate* delegate) { _delegate = delegate; }
    TaskLinksModel* model() const { return _model.get(); }
    Kit::TableView* tableView() const { return _tableView; }

    // The list's selected task; links of it are drawn in the selection colour.
    TaskWrapper* selectedTask() const { return _selectedTask.get(); }
    void setSelectedTask(TaskWrapper* task);

    // Selects the link of that very edge, or clears the selection (also
    // when no link has it). Nothing when the selected link is that edge's.
    void select(EdgeWrapper* edge);
    // Shrinks the selected link to its middle and grows it back with the
    // arrowhead at the other end, then calls `completion` once.
    void runInversionAnimation(std::function<void()> completion);
    ConnectionLayoutRef connectionToInvert() const { return _connectionToInvert; }
    double invertingProgress() const { return _invertingProgress; }
    void setInvertingProgress(double progress);

    // The first link whose hit outline holds the point (in this view);
    // imaginary links are never found.
    ConnectionLayoutRef connectionAtPoint(Kit::Point point) const;
    // Made on first use.
    ZXButton* invertButton();
    // Recomputes the paths when the table's rows may have moved.
    void tableDidTile();

    // TaskLinksEnvironment
    void updateInvertButton() override;
    // Waits for the next layout pass, which redraws only the links that
    // moved, came, went or changed colour since they were last marked.
    void setNeedsRedraw() override;
    ConnectionLayoutRef selectedConnection() const override { return _selectedConnection; }
    void setSelectedConnection(ConnectionLayoutRef link) override;
    ConnectionLayoutRef highlightedConnection() const override { return _highlightedConnection; }
    void setHighlightedConnection(ConnectionLayoutRef link) override;
    Kit::Rect frameOfRow(int64_t row) const override;

    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return !_model->connections().empty(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void layout() override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    void mouseDown(const Kit::Event& event) override;
    void mouseMoved(const Kit::Event& event) override;
    void mouseExited(const Kit::Event& event) override;
    void keyDown(const Kit::Event& event) override;
    ZFoundation::ObjPtr<Kit::Menu> menuForEvent(const Kit::Event& event) override;
    void updateTrackingAreas() override;
    std::optional<Kit::AnimatableProperty> animatablePropertyForKey(std::string_view key) override;

    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::Group; }
    std::u16string accessibilityLabel() const override;
    std::u16string accessibilityHelp() const override;
    std::vector<Kit::AccessibilityElement*> accessibilityChildElements() override;

protected:
    ~TaskLinksView() override;

private:
    // A link as it was last marked for drawing: where and in which colour.
    struct MarkedLink {
        int64_t from;
        int64_t to;
        bool imaginary;
        int colour;
        Kit::Rect area;
        bool operator==(const MarkedLink&) const = default;
    };
    std::vector<MarkedLink> currentLinks() const;
    // Marks the areas of links that differ from the marked ones; they are then marked.
    void redrawChangedLinks();
    void registerActions();
    void drawConnection(Kit::GraphicsContext& context, const ConnectionLayout& link, const Kit::Rect& dirtyRect) const;
    void drawInversion(Kit::GraphicsContext& context, const ConnectionLayout& link);
    void redrawConnection(const ConnectionLayoutRef& link);
    void placeInvertButton(bool focused);
    // The link under the event, selected, and the focus taken; false when none.
    bool selectConnectionAtEvent(const Kit::Event& event);
    void sendCommand(void (TaskLinksViewDelegate::*command)(TaskLinksView&, EdgeWrapper*));

    Kit::TableView* _tableView;
    TaskLinksViewDelegate* _delegate = nullptr;
    ZFoundation::ObjPtr<TaskLinksModel> _model;
    ZFoundation::ObjPtr<TaskWrapper> _selectedTask;
    ZFoundation::ObjPtr<ZXButton> _buttonInvertEdge;
    ConnectionLayoutRef _selectedConnection;
    ConnectionLayoutRef _highlightedConnection;
    ZFoundation::ObjPtr<Kit::TrackingArea> _mainTrackingArea;
    ConnectionLayoutRef _connectionToInvert;
    double _invertingProgress = 0;
    std::vector<MarkedLink> _marked;
    bool _linksChanged = false;
    // The table's row count and height when the paths were made.
    std::pair<int, double> _tiledGeometry{-1, -1};
};
