// Validation follows the target search of sendAction: an item with a target
// asks that target only; one without asks the chain from the given
// responder (the clicked view of a contextual menu) or else from the key
// window's first responder, then the application.

#include "Platform/Kit/Menu.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/Event.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/Window.h"

#include "Platform/Kit/MenuKeyEquivalent.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace Kit {

ZF_DEFINE_ROOT_CLASS(Menu)

Menu::Menu(const std::u16string& title) : _title(title) {}

Menu::~Menu()
{
    // Items can outlive the menu through references held elsewhere, and their back pointer is a
    // plain one, so it is cleared here.
    for (auto& item : _items)
        item->setMenu(nullptr);
}

void Menu::addItem(MenuItem* item)
{
    insertItem(item, numberOfItems());
}

void Menu::insertItem(MenuItem* item, int index)
{
    if (!item)
        return;
    // The old menu may hold the last reference, and removing the item there would then destroy it
    // before it is stored here.
    ZFoundation::ObjPtr<MenuItem> keep(item);
    if (Menu* old = item->menu())
        old->removeItem(item);
    // Clamped after the removal above, which shortens this list when the item was already in it:
    // with items A, B and C, addItem(A) passes 3, the removal leaves two, and A goes in at 2, the
    // end.
    index = std::clamp(index, 0, numberOfItems());
    item->setMenu(this);
    _items.insert(_items.begin() + index, item);
    Platform::NotificationCenter::defaultCenter().post(MenuDidAddItemNotification, this);
}

void Menu::removeItem(MenuItem* item)
{
    removeItemAtIndex(indexOfItem(item));
}

void Menu::removeItemAtIndex(int index)
{
    if (index < 0 || index >= numberOfItems())
        return;
    // Taken before the erase, which may drop the last reference, because the item's back pointer
    // still has to be cleared.
    ZFoundation::ObjPtr<MenuItem> item = _items[size_t(index)];
    _items.erase(_items.begin() + index);
    item->setMenu(nullptr);
    Platform::NotificationCenter::defaultCenter().post(MenuDidRemoveItemNotification, this);
}

int Menu::indexOfItem(const MenuItem* item) const
{
    for (size_t i = 0; i < _items.size(); ++i)
        if (_items[i].get() == item)
            return int(i);
    return -1;
}

MenuItem* Menu::itemWithTag(long tag) const
{
    // Separators start with tag 0 just as untagged items do, so they are passed over. The first
    // match wins, and submenus are not searched.
    for (auto& item : _items)
        if (item->tag() == tag && !item->isSeparatorItem())
            return item.get();
    return nullptr;
}

MenuItem* Menu::itemWithIdentifier(const std::string& identifier) const
{
    for (auto& item : _items)
        if (item->identifier() == identifier)
            return item.get();
    return nullptr;
}

MenuItem* Menu::addItem(const std::u16string& title, Selector action, const std::u16string& keyEquivalent)
{
    auto item = ZFoundation::adopt(new MenuItem(title, action, keyEquivalent));
    addItem(item.get());
    return item.get();
}

void Menu::addSeparator()
{
    auto item = ZFoundation::adopt(MenuItem::separatorItem());
    addItem(item.get());
}

MenuItem* Menu::itemAtIndex(int index) const
{
    return index >= 0 && index < numberOfItems() ? _items[size_t(index)].get() : nullptr;
}

Responder* Menu::targetForItem(const MenuItem* item, Responder* first)
{
    // Because these cases give null, performItem may be handed any of them and simply returns
    // false.
    if (!item || item->isSeparatorItem() || !item->action())
        return nullptr;
    Application* app = Application::shared();
    if (item->target())
        return app->targetForAction(item->action(), item->target());
    if (first)
        return app->targetForActionFrom(item->action(), first);
    return app->targetForAction(item->action(), nullptr);
}

void Menu::update(Responder* first)
{
    for (auto& item : _items) {
        if (item->isSeparatorItem())
            continue;
        // An item that opens a submenu is enabled unless it sends an action no one takes.
        if (item->hasSubmenu() && !item->action()) {
            item->setEnabled(true);
            continue;
        }
        Responder* target = targetForItem(item.get(), first);
        // The responder gets the item itself and may change it, so makeQMenu and updateQMenu run
        // update first and copy titles and states afterwards.
        item->setEnabled(target && target->validateMenuItem(item.get()));
    }
}

bool Menu::performItem(MenuItem* item, Responder* first)
{
    // Held by a reference because the action may release the target while it runs. The target
    // validates again below, as its answer may have changed since the last update.
    ZFoundation::ObjPtr<Responder> target = targetForItem(item, first);
    if (!target || !target->validateMenuItem(item))
        return false;
    target->performAction(item->action(), item);
    return true;
}

namespace {
const char* const itemProperty = "kitMenuItem";

QString qtText(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

MenuItem* itemOfAction(const QAction* action)
{
    // An action without the property, such as a Qt separator, reads as 0 and gives null.
    return reinterpret_cast<MenuItem*>(action->property(itemProperty).value<quintptr>());
}

// The key equivalent is shown after a tab, as Qt menus show shortcuts.
QString displayText(const MenuItem& item)
{
    QString text = qtText(item.title());
    QKeySequence keys = keySequenceForMenuItem(item);
    // The title Copy with key c and Command becomes Copy, a tab and Ctrl+C on Windows.
    if (!keys.isEmpty() && !item.hasSubmenu())
        text += QLatin1Char('\t') + keys.toString(QKeySequence::NativeText);
    return text;
}

void showItem(QAction* action, const MenuItem& item)
{
    action->setText(displayText(item));
    action->setEnabled(item.isEnabled());
    action->setVisible(!item.isHidden());
    // A Mixed item becomes checkable but unchecked. Qt toggles a checkable action when it is
    // clicked, so a refresh has to write the item's own state back.
    action->setCheckable(item.state() != ControlState::Off);
    action->setChecked(item.state() == ControlState::On);
}
} // namespace

void Menu::updateQMenu(QMenu* qmenu, Responder* first)
{
    update(first);
    // Only existing entries are refreshed: an item added since the build gets no entry here, and
    // one moved to another menu is skipped.
    for (QAction* action : qmenu->actions())
        if (MenuItem* item = itemOfAction(action); item && item->menu() == this)
            showItem(action, *item);
}

QMenu* Menu::makeQMenu(QWidget* parent, Responder* first)
{
    update(first);
    auto* qmenu = new QMenu(qtText(_title), parent);
    qmenu->setObjectName(QString::fromStdString(_identifier));
    // The connections below run later and should not keep the responder alive. With a null
    // responder, targetForItem searches from the key window's first responder instead.
    WeakRef<Responder> from = first;
    for (auto& item : _items) {
        if (item->isSeparatorItem()) {
            qmenu->addSeparator();
            continue;
        }
        QAction* action;
        if (Menu* submenu = item->submenu()) {
            QMenu* qsubmenu = submenu->makeQMenu(qmenu, first);
            ZFoundation::ObjPtr<Menu> keptMenu(submenu);
            // What was validated at build time may be stale when the submenu opens, so it is
            // validated again on each aboutToShow.
            QObject::connect(qsubmenu, &QMenu::aboutToShow, qsubmenu,
                             [keptMenu, qsubmenu, from] { keptMenu->updateQMenu(qsubmenu, from.get()); });
            action = qmenu->addMenu(qsubmenu);
        } else {
            action = qmenu->addAction(QString());
            ZFoundation::ObjPtr<MenuItem> kept = item;
            QObject::connect(action, &QAction::triggered, action,
                             [kept, from] { performItem(kept.get(), from.get()); });
        }
        action->setObjectName(QString::fromStdString(item->identifier()));
        action->setProperty(itemProperty, QVariant::fromValue(quintptr(item.get())));
        showItem(action, *item);
    }
    return qmenu;
}

void Menu::popUpContextMenu(Menu* menu, const Event& event, View* view)
{
    if (!menu || !view || !view->window())
        return;
    ZFoundation::ObjPtr<Menu> kept(menu);
    Window* window = view->window();
    QWidget* host = window->host();
    QMenu* qmenu = menu->makeQMenu(host, view);
    Point p = event.locationInWindow();
    // Window points count y from the bottom, Qt from the top: in a host 600 high, y 450 becomes
    // 150.
    QPoint local = QPointF(p.x, host->height() - p.y).toPoint();
    auto& center = Platform::NotificationCenter::defaultCenter();
    center.post(MenuDidBeginTrackingNotification, menu);
    // Blocks until the menu closes; a chosen item's action runs inside this call, hence before the
    // end of tracking is posted.
    qmenu->exec(host->mapToGlobal(local));
    center.post(MenuDidEndTrackingNotification, menu);
    delete qmenu;
}

} // namespace Kit
