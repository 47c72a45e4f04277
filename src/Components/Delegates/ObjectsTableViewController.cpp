/*
 * Shows the objects of one model container as name rows and follows the container's changes.
 * setDatabase() picks the container through the subclass and registers as its observer; a change
 * then reaches containerChanged(), which updates the table and reports a shown object that has
 * gone. Selection runs from the table through objectAtRow() to didSelectObject(), and _shownObject
 * remembers the last object selected. The database may be set before the view loads: the table is
 * skipped then, and viewDidLoad() reads the rows.
 */
#include "Components/Delegates/ObjectsTableViewController.h"

#include "Components/Delegates/NameRowViews.h"
#include "Components/MainWindow/ApplyContainerChangeToTable.h"
#include "Model/Bridging/ContainerWrapper.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/RowWrappers.h"

ZF_DEFINE_CLASS(ObjectsTableViewController, Kit::ViewController)

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {
constexpr const char* kNameCellIdentifier = "NameCell";
} // namespace

ObjectsTableViewController::ObjectsTableViewController() : _runner(this) {}

ObjectsTableViewController::~ObjectsTableViewController()
{
    // The container can outlive this list, and its callback casts the observer pointer and uses
    // it, so the registration must end here.
    if (_container)
        _container->removeChangeObserver(this);
}

void ObjectsTableViewController::loadView()
{
    _scrollView = adopt(new Kit::ScrollView({0, 0, 250, 400}));
    _scrollView->setHasVerticalScroller(true);
    _scrollView->setScrollerStyle(Kit::ScrollerStyle::Overlay);
    _tableView = adopt(new KeyboardEnabledTableView());
    _tableView->setRowHeight(rowHeight);
    _tableView->setBackgroundColor(Kit::SystemColor::controlBackground());
    _tableView->registerViewFactory(kNameCellIdentifier, [] { return adopt<Kit::View>(new NameCellView); });
    _tableView->setAccessibilityIdentifier(tableIdentifier());
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    _scrollView->setDocumentView(_tableView.get());
    setView(_scrollView.get());
}

void ObjectsTableViewController::viewDidLoad()
{
    Kit::ViewController::viewDidLoad();
    _tableView->reloadData();
}

void ObjectsTableViewController::viewDidAppear()
{
    Kit::ViewController::viewDidAppear();
    if (_container)
        _container->lockUI();
}

void ObjectsTableViewController::viewWillDisappear()
{
    Kit::ViewController::viewWillDisappear();
    if (_container)
        _container->unlockUI();
}

void ObjectsTableViewController::setDatabase(DatabaseWrapper* database)
{
    _database = database;
    // containerOf() is asked only with a database, since a subclass may dereference it; null gives
    // an empty list.
    ObjPtr<ContainerWrapper> container(database ? containerOf(database) : nullptr);
    // The window sets the database at each showing, so an unchanged container keeps its observer,
    // rows and shown object.
    if (container != _container) {
        if (_container)
            _container->removeChangeObserver(this);
        _container = container;
        _shownObject = nullptr;
        if (_tableView)
            _tableView->reloadData();
        if (_container)
            _container->addChangeObserver(this, containerDidChange);
    }
    // Runs on every call, even when the container stayed the same.
    databaseDidChange();
}

void ObjectsTableViewController::containerDidChange(ZFoundation::Object* observer)
{
    static_cast<ObjectsTableViewController*>(observer)->containerChanged();
}

void ObjectsTableViewController::containerChanged()
{
    if (!_container || !_tableView)
        return;
    // Updating the table or reporting a lost object can run code that releases this list; the
    // extra reference keeps the members usable to the end.
    ObjPtr<ObjectsTableViewController> keep(this);
    applyContainerChangeToTable(_container.get(), std::nullopt, {}, [](int) {}, *_tableView);
    // What a vanished object showed is not left on screen.
    if (_shownObject && _container->indexOfObject(_shownObject.get()) == ContainerWrapper::NotFound) {
        // Cleared first, so shownObject() is already null while didSelectObject() runs.
        _shownObject = nullptr;
        didSelectObject(nullptr);
    }
}

ModelObjectWrapper* ObjectsTableViewController::objectAtRow(int row) const
{
    // A negative row means there is no object; cast to uint64_t, -1 would turn into
    // 18446744073709551615.
    if (!_container || row < 0)
        return nullptr;
    return dynamic_cast<ModelObjectWrapper*>(_container->objectAtIndex(uint64_t(row)).get());
}

int ObjectsTableViewController::numberOfRowsInTableView(Kit::TableView&)
{
    return _container ? int(_container->objectsCount()) : 0;
}

ObjPtr<Kit::View> ObjectsTableViewController::viewForRow(Kit::TableView& tableView, int, int row)
{
    ObjPtr<Kit::View> view = tableView.makeViewWithIdentifier(kNameCellIdentifier);
    if (auto* cell = dynamic_cast<NameCellView*>(view.get())) {
        if (ModelObjectWrapper* object = objectAtRow(row))
            configureCell(*cell, object);
        // The row view may not exist yet; the cell then starts in its plain colour, and
        // didAddRowView() refreshes it once the row is added.
        Kit::TableRowView* rowView = tableView.rowViewAtRow(row, false);
        cell->showSelection(rowView && rowView->isSelected() && rowView->isEmphasized());
    }
    return view;
}

ObjPtr<Kit::TableRowView> ObjectsTableViewController::rowViewForRow(Kit::TableView&, int)
{
    return adopt<Kit::TableRowView>(new NameRowView);
}

void ObjectsTableViewController::didAddRowView(Kit::TableView&, Kit::TableRowView& rowView, int)
{
    if (auto* row = dynamic_cast<NameRowView*>(&rowView))
        row->refresh();
}

void ObjectsTableViewController::selectionDidChange(Kit::TableView& tableView)
{
    ModelObjectWrapper* object = objectAtRow(tableView.selectedRow());
    // _shownObject stays when the selection is cleared, so containerChanged() can still report
    // that object's loss.
    if (!object)
        return;
    _shownObject = object;
    didSelectObject(object);
}

void ObjectsTableViewController::deleteSelectedObject()
{
    // Works from the selected row, not from _shownObject, which outlasts a cleared selection.
    ModelObjectWrapper* object = _tableView ? objectAtRow(_tableView->selectedRow()) : nullptr;
    ObjPtr<Action> action = object ? deleteActionFor(object) : nullptr;
    if (action)
        _runner.run(action.get(), _database);
}
