#pragma once
// The model of the link lanes beside the task rows: one ConnectionLayout
// per link whose two tasks both have a row, each in its lane, with attach
// points spread over the height of its rows, the drawn path and the wider
// hit path. It draws nothing; all it knows of the surface goes through its
// environment.
//
// Structure changes of the source's graph are coalesced: the first one
// waits for the next "UpdateUserInterface", which reloads once. A reload
// makes new objects; the selected link moves to the new object of the same
// link, or is cleared when that link is gone or imaginary.
//
// Main thread only.

#include "Components/ListView/TaskConnectionsView/ConnectionLayout.h"
#include "Foundation/FoundationClass.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/BezierPath.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class SidebarStructureNode;
class TaskLinksEnvironment;

class TaskLinksModel : public ZFoundation::Object {
    ZF_CLASS(TaskLinksModel)
public:
    // The attach line of a row, below its top.
    static constexpr double anchor = 24;
    static constexpr double hitPathWidth = 5;

    // `environment` is borrowed: it owns the model and outlives it.
    explicit TaskLinksModel(TaskLinksEnvironment* environment);
    ~TaskLinksModel() override;

    SidebarStructureNode* source() const { return _source.get(); }
    // Moves the structure observation to the new source and reloads.
    void setSource(SidebarStructureNode* source);

    // The shown links; no two equal ones.
    const std::vector<ConnectionLayoutRef>& connections() const { return _connections; }
    // Keeps the first of equal links; then sorts, clears the per-row lists
    // and tells the environment.
    void setConnections(std::vector<ConnectionLayoutRef> links);
    const std::vector<ConnectionLayoutRef>& sortedConnections() const { return _sortedConnections; }
    const std::vector<ConnectionLayoutRef>& sortedOutletConnections() const { return _sortedOutletConnections; }

    // Rebuilds the links from the source, orders their lanes and lays them out.
    void reload();
    // The lanes of the links, from their rows and the lane order.
    void assignLevels(const std::vector<ConnectionLayoutRef>& links);
    // New paths from the rows' current frames.
    void updatePaths();

    // The links at the row, top to bottom; kept until the links change.
    const std::vector<ConnectionLayoutRef>& connectionsTouchingRow(int64_t row);
    // The attach point's distance from the row's attach line.
    double outletOffset(const ConnectionLayout& link, int64_t row, double rowHeight, double anchorLine = anchor);
    Kit::BezierPath pathFor(const ConnectionLayout& link);

    // For the graph container's structure changes.
    void connectionsDidChange();
    void updateUserInterface();

private:
    std::vector<ConnectionLayoutRef> buildConnections() const;
    void keepSelection();
    double attachY(const ConnectionLayout& link, int64_t row);

    TaskLinksEnvironment* _environment;
    ZFoundation::ObjPtr<SidebarStructureNode> _source;
    bool _waitingForNotifications = false;
    Platform::NotificationObservation _updateObservation;
    std::vector<ConnectionLayoutRef> _sortedConnections;
    std::vector<ConnectionLayoutRef> _sortedOutletConnections;
    std::unordered_map<int64_t, std::vector<ConnectionLayoutRef>> _sortedPerCell;
    // Every row's links in outlet order, made with the first row's list.
    std::unordered_map<int64_t, std::vector<ConnectionLayoutRef>> _outletLinksByRow;
    std::vector<ConnectionLayoutRef> _connections;
};
