/*
 * Mirrors a Kit menu tree as a Qt menu bar inside the window. A change to any menu is heard
 * through notifications, checked against the tree and answered by one queued rebuild, which
 * replaces all the Qt menus. Each menu is brought up to date as it opens, and its actions are
 * enabled again as it closes, so that their shortcuts keep firing.
 */
#include "Platform/Kit/QtMenuBar.h"

#include "Platform/Kit/MenuKeyEquivalent.h"

#include <QAction>
#include <QMenu>

namespace Kit {

namespace {
// Searches depth first and counts the tree itself as a match; tree must not be null.
bool menuContains(const Menu* tree, const Menu* menu)
{
    if (tree == menu)
        return true;
    for (auto& item : tree->items())
        if (item->submenu() && menuContains(item->submenu(), menu))
            return true;
    return false;
}

// Shortcuts fire only for enabled actions; validation happens when they do.
void enableForShortcuts(QMenu* qmenu)
{
    for (QAction* action : qmenu->actions()) {
        if (action->isSeparator())
            continue;
        action->setEnabled(true);
        if (QMenu* sub = action->menu())
            enableForShortcuts(sub);
    }
}

void attachShortcuts(QMenu* qmenu, const Menu* menu)
{
    // Actions and items are paired by position, which relies on makeQMenu adding one action per
    // item in the same order. An item with a submenu gets no shortcut itself; its children do.
    QList<QAction*> actions = qmenu->actions();
    for (int i = 0; i < actions.size() && i < menu->numberOfItems(); ++i) {
        const MenuItem* item = menu->itemAtIndex(i);
        if (QMenu* sub = actions[i]->menu(); sub && item->submenu())
            attachShortcuts(sub, item->submenu());
        else if (!item->isSeparatorItem())
            actions[i]->setShortcut(keySequenceForMenuItem(*item));
        actions[i]->setShortcutContext(Qt::WindowShortcut);
    }
}
} // namespace

QtMenuBar::QtMenuBar(QWidget* parent) : QMenuBar(parent)
{
    setNativeMenuBar(false);
    // Both observers listen to every menu, so changes outside this bar's tree are filtered out
    // here.
    auto changed = [this](const std::string&, const void* object) {
        if (_menu && contains(static_cast<const Menu*>(object)))
            scheduleRebuild();
    };
    _added.observe(MenuDidAddItemNotification, nullptr, changed);
    _removed.observe(MenuDidRemoveItemNotification, nullptr, changed);
}

void QtMenuBar::setMenu(Menu* menu)
{
    _menu = menu;
    rebuild();
}

bool QtMenuBar::contains(const Menu* menu) const
{
    return menuContains(_menu.get(), menu);
}

void QtMenuBar::scheduleRebuild()
{
    if (_rebuildScheduled)
        return;
    _rebuildScheduled = true;
    // Several changes in one turn share a single rebuild, and the call is dropped if the bar is
    // destroyed first.
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void QtMenuBar::rebuild()
{
    _rebuildScheduled = false;
    clear();
    // clear() removes the actions but leaves the menus as children of the bar. Only direct
    // children are deleted here, since nested menus go with their parents.
    for (QMenu* old : findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        old->deleteLater();
    if (!_menu)
        return;
    for (auto& item : _menu->items()) {
        Menu* submenu = item->submenu();
        if (!submenu || item->isHidden())
            continue;
        QMenu* qmenu = submenu->makeQMenu(this);
        const std::u16string& title = item->title().empty() ? submenu->title() : item->title();
        qmenu->setTitle(QString::fromUtf16(title.data(), qsizetype(title.size())));
        if (qmenu->objectName().isEmpty())
            qmenu->setObjectName(QString::fromStdString(item->identifier()));
        attachShortcuts(qmenu, submenu);
        enableForShortcuts(qmenu);
        // Held by the connection below, so the Kit menu lives as long as the Qt menu that refers
        // to it.
        ZFoundation::ObjPtr<Menu> kept(submenu);
        QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [qmenu, kept] { kept->updateQMenu(qmenu); });
        QObject::connect(qmenu, &QMenu::aboutToHide, qmenu, [qmenu] { enableForShortcuts(qmenu); });
        addMenu(qmenu);
    }
}

} // namespace Kit
