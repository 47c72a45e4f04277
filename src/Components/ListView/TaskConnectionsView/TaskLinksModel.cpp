// The lanes model keeps three promises: the links it shows are exactly the
// source's links with both tasks listed, one object per distinct link; its
// orders are strict, so a sort never sees a circle; and any number of
// structure changes within one commit reload it once.

#include "Components/ListView/TaskConnectionsView/TaskLinksModel.h"

#include "Components/ListView/TaskConnectionsView/ConnectionOrders.h"
#include "Components/ListView/TaskConnectionsView/LaneLevels.h"
#include "Components/ListView/TaskConnectionsView/TaskLinksEnvironment.h"
#include "Components/ListView/TaskLinksViewConstants.h"
#include "Components/MainWindow/AppDelegate.h"
#include "Components/Sidebar/SidebarStructureNode.h"
#include "Foundation/Set.h"
#include "Layout/BezierPathExtensions.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Kit/Application.h"

#include <algorithm>
#include <cmath>

// Turns the source's graph edges into laid-out links: row numbers first, then sort orders, lane
// levels and finally paths. A graph change enters through the plain callback, waits in
// connectionsDidChange for the next interface update, and then runs reload. The steps of a reload
// build on each other: the levels need the lane order made by setConnections, and the paths need
// both the levels and the outlet order. The per-row lists are filled on demand and share the
// lifetime of the sorted lists they come from. Results go to the environment, which also supplies
// the row frames.
ZF_DEFINE_ROOT_CLASS(TaskLinksModel)

namespace {

// The cast holds because setSource registers this function together with a TaskLinksModel as the
// observer.
void taskLinksModelStructureChanged(ZFoundation::Object* observer)
{
    static_cast<TaskLinksModel*>(observer)->connectionsDidChange();
}

const void* updateUserInterfaceSender() { return Kit::Application::shared(); }

} // namespace

TaskLinksModel::TaskLinksModel(TaskLinksEnvironment* environment) : _environment(environment) {}

// The graph was given a plain pointer to this object, and the update observation's closure
// captures it too. Both have to be dropped here, or a later change would call into a destroyed
// model.
TaskLinksModel::~TaskLinksModel()
{
    if (_source)
        if (TaskGraphContainerWrapper* graph = _source->graphContainer())
            graph->removeStructureChangeObserver(this);
    _updateObservation.reset();
}

// The old graph is reached through _source, so the observer must be removed before _source is
// replaced. Setting the same source again removes and re-adds the observer, and null leaves the
// model with no links.
void TaskLinksModel::setSource(SidebarStructureNode* source)
{
    if (_source)
        if (TaskGraphContainerWrapper* graph = _source->graphContainer())
            graph->removeStructureChangeObserver(this);
    _source = source;
    if (source)
        if (TaskGraphContainerWrapper* graph = source->graphContainer())
            graph->addStructureChangeObserver(this, taskLinksModelStructureChanged);
    reload();
}

// A link's ends are the positions of its tasks in the source's container, so an edge with either
// task absent from it yields no link. The edges come from a set, so nothing may rely on the order
// of the result.
std::vector<ConnectionLayoutRef> TaskLinksModel::buildConnections() const
{
    std::vector<ConnectionLayoutRef> links;
    TaskGraphContainerWrapper* graph = _source ? _source->graphContainer() : nullptr;
    TasksContainerWrapper* tasks = _source ? _source->container() : nullptr;
    if (!graph || !tasks)
        return links;
    ZFoundation::ObjPtr<ZFoundation::Set> edges = graph->edges();
    if (!edges)
        return links;
    links.reserve(edges->count());
    for (ZFoundation::Object* object : *edges) {
        auto* edge = dynamic_cast<EdgeWrapper*>(object);
        if (!edge)
            continue;
        uint64_t from = tasks->indexOfObject(edge->from());
        if (from == TasksContainerWrapper::NotFound)
            continue;
        uint64_t to = tasks->indexOfObject(edge->to());
        if (to == TasksContainerWrapper::NotFound)
            continue;
        // NotFound has been ruled out for both ends, so the signed rows are real positions.
        links.push_back(ConnectionLayout::make(static_cast<int64_t>(from), static_cast<int64_t>(to), edge));
    }
    return links;
}

void TaskLinksModel::setConnections(std::vector<ConnectionLayoutRef> links)
{
    ConnectionLayoutSet seen;
    seen.reserve(links.size());
    // The null test comes first, so that the set never has to hash or compare an empty reference.
    // insert reports false for a link equal to one already seen: A, B, A becomes A, B.
    std::erase_if(links, [&](const ConnectionLayoutRef& link) { return !link || !seen.insert(link).second; });
    _connections = std::move(links);

    _sortedConnections = _connections;
    std::sort(_sortedConnections.begin(), _sortedConnections.end(),
              [](const ConnectionLayoutRef& x, const ConnectionLayoutRef& y) { return laneOrderLess(*x, *y); });
    _sortedOutletConnections = _connections;
    std::sort(_sortedOutletConnections.begin(), _sortedOutletConnections.end(),
              [](const ConnectionLayoutRef& x, const ConnectionLayoutRef& y) { return outletOrderLess(*x, *y); });
    // Both row maps go together. connectionsTouchingRow refills _outletLinksByRow only when it
    // finds it empty, so stale entries would survive a new set of links.
    _sortedPerCell.clear();
    _outletLinksByRow.clear();

    // This searches _connections, so it has to follow the assignment above.
    keepSelection();
    _environment->setHighlightedConnection(nullptr);
    _environment->updateInvertButton();
    _environment->setNeedsRedraw();
}

// The selection follows its link to the new object, so that the view draws
// and inverts the link where it now is; an imaginary or vanished link is
// deselected.
void TaskLinksModel::keepSelection()
{
    ConnectionLayoutRef selected = _environment->selectedConnection();
    if (!selected)
        return;
    // Stays null for an imaginary selection or when no link matches, and null is then what clears
    // the selection below.
    ConnectionLayoutRef successor;
    if (!selected->isImaginary()) {
        EdgeWrapper* edge = selected->edge();
        for (const ConnectionLayoutRef& link : _connections) {
            if (link->isImaginary())
                continue;
            // Edges are compared first because rows shift: a link that ran from row 3 to 5 and now
            // runs from 4 to 6 is still found by its edge. The layouts themselves are compared
            // only when one side has no edge.
            bool sameLink = edge && link->edge() ? edge->isEqual(link->edge()) : *link == *selected;
            if (sameLink) {
                successor = link;
                break;
            }
        }
    }
    // Compares objects, not links, so an equal link in a new object is still handed on.
    if (successor != selected)
        _environment->setSelectedConnection(successor);
}

void TaskLinksModel::reload()
{
    if (_source) {
        setConnections(buildConnections());
        // Reads _sortedConnections, so it must come after setConnections; updatePaths in turn
        // reads the levels set here.
        assignLevels(_connections);
        updatePaths();
    } else {
        setConnections({});
    }
    // setConnections asked for this before the new paths were made; only now can the button be
    // placed on them.
    _environment->updateInvertButton();
}

void TaskLinksModel::assignLevels(const std::vector<ConnectionLayoutRef>& links)
{
    assignLaneLevels(links, _sortedConnections);
}

// The returned reference stays valid while other rows are added to the map, and ends when
// setConnections clears it. A row without links gets an empty list, which is cached as well.
const std::vector<ConnectionLayoutRef>& TaskLinksModel::connectionsTouchingRow(int64_t row)
{
    auto cached = _sortedPerCell.find(row);
    if (cached != _sortedPerCell.end())
        return cached->second;
    // One pass enters each link under both its rows, so later rows need a lookup instead of
    // another scan.
    if (_outletLinksByRow.empty() && !_sortedOutletConnections.empty())
        for (const ConnectionLayoutRef& link : _sortedOutletConnections) {
            _outletLinksByRow[link->from()].push_back(link);
            _outletLinksByRow[link->to()].push_back(link);
        }
    std::vector<ConnectionLayoutRef> list;
    if (auto touching = _outletLinksByRow.find(row); touching != _outletLinksByRow.end())
        list = touching->second;
    // Stable, so links that rowAttachOrderLess does not separate keep their outlet order.
    std::stable_sort(list.begin(), list.end(), [row](const ConnectionLayoutRef& x, const ConnectionLayoutRef& y) {
        return rowAttachOrderLess(*x, *y, row);
    });
    return _sortedPerCell.emplace(row, std::move(list)).first->second;
}

// Centres the row's n attach points on the attach line, then pushes them down if the first would
// lie less than one spacing below the row's top. With nine links, a 60 point row and a line at 24,
// the spacing is 6 if the maximum allows it: the spread is 48, half of it exceeds 18 by 6, and the
// offsets run from -18 to 30. A link missing from the list is placed like the first.
double TaskLinksModel::outletOffset(const ConnectionLayout& link, int64_t row, double rowHeight, double anchorLine)
{
    const std::vector<ConnectionLayoutRef>& list = connectionsTouchingRow(row);
    auto found = std::find_if(list.begin(), list.end(), [&](const ConnectionLayoutRef& l) { return *l == link; });
    double i = found == list.end() ? 0 : static_cast<double>(found - list.begin());
    double n = static_cast<double>(list.size());
    double spacing = std::min(TaskLinksViewConstants::maxOutletSpacing, rowHeight / (n + 1));
    double spread = (n - 1) * spacing;
    double shift = spread / 2 > anchorLine - spacing ? spread / 2 - (anchorLine - spacing) : 0;
    return std::round(-spread / 2 + i * spacing + shift);
}

double TaskLinksModel::attachY(const ConnectionLayout& link, int64_t row)
{
    Kit::Rect frame = _environment->frameOfRow(row);
    return frame.minY() + anchor + outletOffset(link, row, frame.height());
}

// The upright part lies at centre plus radius. As the radius also grows by one per level,
// neighbouring lanes are levelStep + 1 apart. Needs the level to be set already.
Kit::BezierPath TaskLinksModel::pathFor(const ConnectionLayout& link)
{
    double level = link.level();
    double radius = TaskLinksViewConstants::cornerRadius + level;
    double y1 = attachY(link, link.from());
    double y2 = attachY(link, link.to());
    double centre = TaskLinksViewConstants::levelOffset + TaskLinksViewConstants::levelStep * level;

    Kit::BezierPath path;
    path.moveTo({0, y1});
    // Angles are in flipped coordinates, so -90 is the top of the circle. Going down, the first
    // arc leaves (centre, y1) and the second arrives at (centre, y2); going up mirrors this with
    // the direction reversed. Equal rows get no arcs, just a line.
    if (link.from() < link.to()) {
        path.appendArc({centre, y1 + radius}, radius, -90, 0);
        path.appendArc({centre, y2 - radius}, radius, 0, 90);
    } else if (link.to() < link.from()) {
        path.appendArc({centre, y1 - radius}, radius, 90, 0, true);
        path.appendArc({centre, y2 + radius}, radius, 0, -90, true);
    }
    path.lineTo({std::sqrt(2.0), y2});
    return path;
}

// Keeps the link objects, their lanes and the cached row lists, so it is enough when only the row
// frames have changed.
void TaskLinksModel::updatePaths()
{
    for (const ConnectionLayoutRef& link : _connections) {
        Kit::BezierPath path = pathFor(*link);
        // The outline follows the points of what it is given: the flattened
        // line, so that the corners and the lane itself are hit.
        Kit::BezierPath hitPath = zx_strokePathWithWidth(path.flattened(), hitPathWidth);
        link->setPaths(std::move(path), std::move(hitPath));
    }
}

void TaskLinksModel::connectionsDidChange()
{
    if (_waitingForNotifications)
        return;
    // Set until the update has run, so further changes return above without a second observation.
    _waitingForNotifications = true;
    _updateObservation.observe(AppDelegate::UpdateUserInterfaceNotification, updateUserInterfaceSender(),
                               [this](const std::string&, const void*) { updateUserInterface(); });
}

void TaskLinksModel::updateUserInterface()
{
    // The reload calls out through the environment, and the members are used again after it; this
    // reference keeps the model alive until then.
    ZFoundation::ObjPtr<TaskLinksModel> keep(this);
    reload();
    // A direct call with nothing pending reloads just the same and has no observation to end.
    if (_waitingForNotifications) {
        _waitingForNotifications = false;
        _updateObservation.reset();
    }
}
