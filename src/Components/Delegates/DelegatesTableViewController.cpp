#include "Components/Delegates/DelegatesTableViewController.h"

#include "Actions/ActionQueue.h"
#include "Actions/DeleteActions.h"
#include "Components/MainWindow/ApplyContainerChangeToTable.h"
#include "Components/Sidebar/ContainerNode.h"
#include "Controls/Label/ZXLabel.h"
#include "Model/Bridging/ContainerWrapper.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/TableRowView.h"

ZF_DEFINE_CLASS(DelegatesTableViewController, Kit::ViewController)

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// A row: the delegate's name in one label.
class DelegateCellView : public Kit::View {
public:
    DelegateCellView() : Kit::View({0, 0, 250, DelegatesTableViewController::rowHeight})
    {
        auto label = adopt(new ZXLabel({10, 3, 232, 18}));
        label->setTextColor(Kit::SystemColor::label());
        label->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable | Kit::AutoresizingMask::MinYMargin |
                                   Kit::AutoresizingMask::MaxYMargin);
        addSubview(label.get());
        textField = label.get();
    }
    const ZFoundation::FoundationClass* getClass() const override { return &Kit::View::ownClass(); }
    // The selection's text colour on the key table's selection.
    void showSelection(bool onSelection)
    {
        textField->setTextColor(onSelection ? Kit::Color(1, 1, 1) : Kit::SystemColor::label());
    }
    ZXLabel* textField = nullptr;
};

// A row whose name turns to the selection's text colour on the accent fill.
class DelegateRowView : public Kit::TableRowView {
public:
    const ZFoundation::FoundationClass* getClass() const override { return &Kit::TableRowView::ownClass(); }
    void setSelected(bool selected) override
    {
        Kit::TableRowView::setSelected(selected);
        refresh();
    }
    void setEmphasized(bool emphasized) override
    {
        Kit::TableRowView::setEmphasized(emphasized);
        refresh();
    }
    void refresh()
    {
        for (const ObjPtr<Kit::View>& subview : subviews())
            if (auto* cell = dynamic_cast<DelegateCellView*>(subview.get()))
                cell->showSelection(isSelected() && isEmphasized());
    }
};

} // namespace

// The queue's own context with this list's window for the sheet, so that
// the question is asked where Delete was pressed.
class DelegatesTableViewController::SheetContext : public ActionContext {
public:
    explicit SheetContext(DelegatesTableViewController* owner) : _owner(owner) {}
    ActionContext* inner() const { return ActionQueue::shared().context(); }
    DatabaseWrapper* database() const override { return inner() ? inner()->database() : _owner->database(); }
    bool endEditing() override { return inner() ? inner()->endEditing() : true; }
    bool reveal(ModelObjectWrapper* object) override { return inner() && inner()->reveal(object); }
    bool select(ModelObjectWrapper* object) override { return inner() && inner()->select(object); }
    void editNewTask(TaskWrapper* task) override
    {
        if (inner())
            inner()->editNewTask(task);
    }
    void selectActualItem() override
    {
        if (inner())
            inner()->selectActualItem();
    }
    Kit::Window* windowForSheet() const override
    {
        Kit::View* view = _owner->isViewLoaded() ? _owner->view() : nullptr;
        Kit::Window* own = view ? view->window() : nullptr;
        return own ? own : (inner() ? inner()->windowForSheet() : nullptr);
    }

private:
    DelegatesTableViewController* _owner;
};

DelegatesTableViewController::DelegatesTableViewController() : _sheetContext(std::make_unique<SheetContext>(this)) {}

DelegatesTableViewController::~DelegatesTableViewController()
{
    if (_container)
        _container->removeChangeObserver(this);
}

void DelegatesTableViewController::loadView()
{
    _scrollView = adopt(new Kit::ScrollView({0, 0, 250, 400}));
    _scrollView->setHasVerticalScroller(true);
    _scrollView->setScrollerStyle(Kit::ScrollerStyle::Overlay);
    _tableView = adopt(new KeyboardEnabledTableView());
    _tableView->setRowHeight(rowHeight);
    _tableView->setBackgroundColor(Kit::SystemColor::controlBackground());
    _tableView->registerViewFactory(cellIdentifier, [] { return adopt<Kit::View>(new DelegateCellView); });
    _tableView->setAccessibilityIdentifier(u"DelegatesTable");
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    _scrollView->setDocumentView(_tableView.get());
    setView(_scrollView.get());
}

void DelegatesTableViewController::viewDidLoad()
{
    Kit::ViewController::viewDidLoad();
    _tableView->reloadData();
}

void DelegatesTableViewController::viewDidAppear()
{
    Kit::ViewController::viewDidAppear();
    if (_container)
        _container->lockUI();
}

void DelegatesTableViewController::viewWillDisappear()
{
    Kit::ViewController::viewWillDisappear();
    if (_container)
        _container->unlockUI();
}

void DelegatesTableViewController::setDatabase(DatabaseWrapper* database)
{
    _database = database;
    ObjPtr<ContainerWrapper> container(database ? database->containerDelegates() : nullptr);
    if (container == _container)
        return;
    if (_container)
        _container->removeChangeObserver(this);
    _container = container;
    _shownDelegate = nullptr;
    if (_tableView)
        _tableView->reloadData();
    if (_container)
        _container->addChangeObserver(this, containerDidChange);
}

void DelegatesTableViewController::containerDidChange(ZFoundation::Object* observer)
{
    static_cast<DelegatesTableViewController*>(observer)->containerChanged();
}

void DelegatesTableViewController::containerChanged()
{
    if (!_container || !_tableView)
        return;
    ObjPtr<DelegatesTableViewController> keep(this);
    applyContainerChangeToTable(_container.get(), std::nullopt, {}, [](int) {}, *_tableView);
    // The tasks of a delegate that went away are not left on screen.
    if (_shownDelegate && _container->indexOfObject(_shownDelegate.get()) == ContainerWrapper::NotFound) {
        _shownDelegate = nullptr;
        if (DelegatesTableViewControllerDelegate* delegate = _delegate.get())
            delegate->delegatesTableDidSelect(*this, nullptr, nullptr);
    }
}

DelegateWrapper* DelegatesTableViewController::delegateAtRow(int row) const
{
    if (!_container || row < 0)
        return nullptr;
    return dynamic_cast<DelegateWrapper*>(_container->objectAtIndex(uint64_t(row)).get());
}

int DelegatesTableViewController::numberOfRowsInTableView(Kit::TableView&)
{
    return _container ? int(_container->objectsCount()) : 0;
}

ObjPtr<Kit::View> DelegatesTableViewController::viewForRow(Kit::TableView& tableView, int, int row)
{
    ObjPtr<Kit::View> view = tableView.makeViewWithIdentifier(cellIdentifier);
    if (auto* cell = dynamic_cast<DelegateCellView*>(view.get())) {
        if (DelegateWrapper* delegate = delegateAtRow(row))
            cell->textField->setText(delegate->name());
        Kit::TableRowView* rowView = tableView.rowViewAtRow(row, false);
        cell->showSelection(rowView && rowView->isSelected() && rowView->isEmphasized());
    }
    return view;
}

ObjPtr<Kit::TableRowView> DelegatesTableViewController::rowViewForRow(Kit::TableView&, int)
{
    return adopt<Kit::TableRowView>(new DelegateRowView);
}

void DelegatesTableViewController::didAddRowView(Kit::TableView&, Kit::TableRowView& rowView, int)
{
    if (auto* row = dynamic_cast<DelegateRowView*>(&rowView))
        row->refresh();
}

void DelegatesTableViewController::selectionDidChange(Kit::TableView& tableView)
{
    DelegateWrapper* delegate = delegateAtRow(tableView.selectedRow());
    if (!delegate)
        return;
    _shownDelegate = delegate;
    auto node = adopt(new ContainerNode(u"", u"Delegate", delegate->nameForUI(), nullptr, nullptr,
                                        ObjPtr<TasksContainerWrapper>(delegate->tasks()),
                                        ObjPtr<TaskGraphContainerWrapper>(delegate->tasksGraph())));
    if (DelegatesTableViewControllerDelegate* listener = _delegate.get())
        listener->delegatesTableDidSelect(*this, node.get(), delegate);
}

void DelegatesTableViewController::deleteSelectedDelegate()
{
    DelegateWrapper* delegate = _tableView ? delegateAtRow(_tableView->selectedRow()) : nullptr;
    if (!delegate)
        return;
    auto action = adopt(new DeleteDelegateAction(delegate));
    ActionQueue& queue = ActionQueue::shared();
    action->setDelegate(&queue);
    queue.append(action.get());
    // An idle queue starts the action at once, with the sheet on this window.
    if (queue.count() == 1 && !queue.isRunning()) {
        ActionContext* context = queue.context();
        queue.setContext(_sheetContext.get());
        queue.runFirstAction();
        queue.setContext(context);
    } else {
        queue.runFirstAction();
    }
}
