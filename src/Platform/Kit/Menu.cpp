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

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace Kit {

ZF_DEFINE_ROOT_CLASS(Menu)

Menu::Menu(const std::u16string& title) : _title(title) {}

Menu::~Menu()
{
    for (auto& item : _items)
        item->setMenu(nullptr);
}

void Menu::addItem(MenuItem* item)
{
    if (!item)
        return;
    item->setMenu(this);
    _items.emplace_back(item);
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
        Responder* target = targetForItem(item.get(), first);
        item->setEnabled(target && target->validateMenuItem(item.get()));
    }
}

bool Menu::performItem(MenuItem* item, Responder* first)
{
    ZFoundation::ObjPtr<Responder> target = targetForItem(item, first);
    if (!target || !target->validateMenuItem(item))
        return false;
    target->performAction(item->action(), item);
    return true;
}

QMenu* Menu::makeQMenu(QWidget* parent, Responder* first)
{
    update(first);
    auto* qmenu = new QMenu(parent);
    qmenu->setObjectName(QString::fromStdString(_identifier));
    WeakRef<Responder> from = first;
    for (auto& item : _items) {
        if (item->isSeparatorItem()) {
            qmenu->addSeparator();
            continue;
        }
        const std::u16string& title = item->title();
        QAction* action = qmenu->addAction(QString::fromUtf16(title.data(), qsizetype(title.size())));
        action->setObjectName(QString::fromStdString(item->identifier()));
        action->setEnabled(item->isEnabled());
        ZFoundation::ObjPtr<MenuItem> kept = item;
        QObject::connect(action, &QAction::triggered, action, [kept, from] { performItem(kept.get(), from.get()); });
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
    QPoint local = QPointF(p.x, host->height() - p.y).toPoint();
    auto& center = Platform::NotificationCenter::defaultCenter();
    center.post(MenuDidBeginTrackingNotification, menu);
    qmenu->exec(host->mapToGlobal(local));
    center.post(MenuDidEndTrackingNotification, menu);
    delete qmenu;
}

} // namespace Kit
