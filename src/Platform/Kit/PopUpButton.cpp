// The menu shown by a click is a Qt menu made afresh from the items, each
// returning its index; the Kit menu stays the one source of titles.

#include "Platform/Kit/PopUpButton.h"

#include "Platform/Kit/Application.h"
#include "Platform/Kit/AttributedString.h"
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Window.h"

#include <QAction>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

namespace Kit {

ZF_DEFINE_CLASS(PopUpButton, View)

namespace {

constexpr double kTitleInset = 8;
constexpr double kArrowWidth = 18;

Font buttonFont() { return Font::systemFont(13); }

AttributedString titleText(const std::u16string& title)
{
    TextAttributes attributes;
    attributes.foreground = SystemColor::controlText();
    return AttributedString(title, buttonFont(), attributes);
}

} // namespace

PopUpButton::PopUpButton(const Rect& frame) : View(frame) {}

// A null or empty menu, or one that starts with a separator, leaves the selection at -1. No action
// is sent.
void PopUpButton::setMenu(Menu* menu)
{
    _menu = menu;
    _selected = -1;
    selectItemAtIndex(0);
    setNeedsDisplay();
}

// The selection is stored as an index and looked up in the menu at each call, so the answer is
// whichever item stands at that place now.
MenuItem* PopUpButton::selectedItem() const
{
    return _menu && _selected >= 0 ? _menu->itemAtIndex(_selected) : nullptr;
}

void PopUpButton::selectItemAtIndex(int index)
{
    // Separators count in the numbering: with the items A, separator, B, index 1 gives -1 and
    // index 2 selects B.
    MenuItem* item = _menu && index >= 0 && index < _menu->numberOfItems() ? _menu->itemAtIndex(index) : nullptr;
    _selected = item && !item->isSeparatorItem() ? index : -1;
    setNeedsDisplay();
}

void PopUpButton::chooseItemAtIndex(int index)
{
    // The actions sent below can drop the last outside reference to this button; this one keeps it
    // alive until both are sent.
    ZFoundation::ObjPtr<PopUpButton> keep(this);
    selectItemAtIndex(index);
    // An index that selects nothing has already cleared the selection by now, but sends no action.
    MenuItem* item = selectedItem();
    if (!item)
        return;
    if (item->action())
        Menu::performItem(item, this);
    if (_action)
        Application::shared()->sendAction(_action, _target.get(), this);
}

Size PopUpButton::intrinsicContentSize() const
{
    double widest = 0;
    // Every title is measured, not just the selected one, so the size does not depend on the
    // selection. A widest title of 60 gives 60 + 8 + 18 + 4 = 90; an empty menu gives 30.
    if (_menu)
        for (const auto& item : _menu->items())
            if (!item->isSeparatorItem())
                widest = std::max(widest, std::ceil(QFontMetricsF(buttonFont().qFont()).horizontalAdvance(QString::fromUtf16(item->title().data(), qsizetype(item->title().size())))));
    return {widest + kTitleInset + kArrowWidth + 4, 22};
}

void PopUpButton::mouseDown(const Event&)
{
    Window* window = this->window();
    if (!_menu || !window)
        return;
    QWidget* host = window->host();
    QMenu qmenu(host);
    for (int i = 0; i < _menu->numberOfItems(); ++i) {
        MenuItem* item = _menu->itemAtIndex(i);
        if (item->isSeparatorItem()) {
            qmenu.addSeparator();
            continue;
        }
        QAction* action = qmenu.addAction(QString::fromUtf16(item->title().data(), qsizetype(item->title().size())));
        // Qt ignores setChecked on an action that is not checkable.
        action->setCheckable(true);
        action->setChecked(i == _selected);
        // The action carries the Kit index, separators included, which is the numbering
        // chooseItemAtIndex expects.
        action->setData(i);
    }
    // Window coordinates grow upwards and Qt's grow downwards, so the button's lower edge is the
    // host's height less minY: with a host 400 high and minY 100, the menu opens at y 300.
    Rect inWindow = convertRectToView(bounds(), nullptr);
    QPoint below = QPointF(inWindow.minX(), host->height() - inWindow.minY()).toPoint();
    // exec runs its own event loop until the menu closes and returns null when nothing was chosen.
    // The action belongs to qmenu, so its index is read before qmenu goes out of scope.
    QAction* chosen = qmenu.exec(host->mapToGlobal(below));
    if (chosen)
        chooseItemAtIndex(chosen->data().toInt());
}

void PopUpButton::drawRect(GraphicsContext& context, const Rect&)
{
    // Half a unit of inset keeps the whole 1-wide outline inside the bounds: centred on 0.5, it
    // covers 0 to 1.
    Rect box = bounds().insetBy(0.5, 0.5);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(box.minX(), box.minY(), box.width(), box.height()), 5, 5);
    context.setFillColor(SystemColor::controlBackground());
    context.fillPath(frame);
    context.setStrokeColor(SystemColor::separator());
    context.strokePath(frame, 1);

    if (MenuItem* item = selectedItem()) {
        AttributedString title = titleText(item->title());
        // Centres the line of text: a height of 16 in bounds of 22 starts at y 3. The width stops
        // short of the chevrons.
        double height = std::ceil(QFontMetricsF(buttonFont().qFont()).height());
        drawAttributedString(context, title,
                             {kTitleInset, std::floor((bounds().height() - height) / 2),
                              bounds().width() - kTitleInset - kArrowWidth, height});
    }
    // Up and down chevrons, as pop-ups show that a menu opens.
    double x = bounds().width() - kArrowWidth / 2 - 2, y = bounds().height() / 2;
    // The view is flipped, so a smaller y is higher: the first chevron's tip at y - 5.5 points up,
    // the second's at y + 5.5 points down.
    QPainterPath chevrons;
    chevrons.moveTo(x - 3.5, y - 2);
    chevrons.lineTo(x, y - 5.5);
    chevrons.lineTo(x + 3.5, y - 2);
    chevrons.moveTo(x - 3.5, y + 2);
    chevrons.lineTo(x, y + 5.5);
    chevrons.lineTo(x + 3.5, y + 2);
    context.setStrokeColor(SystemColor::controlText());
    context.strokePath(chevrons, 1.5);
}

std::u16string PopUpButton::accessibilityLabel() const
{
    MenuItem* item = selectedItem();
    return item ? item->title() : std::u16string();
}

} // namespace Kit
