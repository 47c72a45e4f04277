/*
 * Presents the view tree to assistive technology through Qt's accessibility interfaces. Views with
 * the role None are passed over, so accessible views inside them appear as children of the nearest
 * accessible ancestor, or of the window's element when there is none. Qt gets the window's element
 * from the installed factory; child lists and hit tests lead from there to the views' own
 * elements, which answer from the view's current properties. Child lists are built anew for each
 * question, so an index holds only until the tree changes.
 */
#include "Platform/Kit/ViewAccessible.h"

#include "Foundation/Value.h"
#include "Platform/Kit/AccessibilityElement.h"
#include "Platform/Kit/FloatingLayer.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/Window.h"
#include "Platform/Kit/WindowHost.h"

#include <QAccessibleWidget>
#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace Kit {

namespace {

// The nearest accessible views below `view`, in tree order.
void collectElements(const View* view, std::vector<View*>& out)
{
    for (auto& sub : view->subviews()) {
        // A hidden view takes its whole subtree out of the list, even subviews whose own hidden
        // flag is clear.
        if (sub->isHidden())
            continue;
        // The walk stops at an accessible view, whose descendants belong to its own element. A
        // plain box holding buttons A and B, followed by check box C, gives A, B, C.
        if (sub->isAccessibilityElement())
            out.push_back(sub.get());
        else
            collectElements(sub.get(), out);
    }
}

std::vector<View*> elementsBelow(const View* view)
{
    std::vector<View*> elements;
    if (view)
        collectElements(view, elements);
    return elements;
}

// An index outside the list gives null. The view's element is created here if this is its first
// use.
QAccessibleInterface* elementAt(const std::vector<View*>& elements, int index)
{
    return index >= 0 && index < int(elements.size()) ? elements[index]->accessible() : nullptr;
}

// Matches by identity, and gives -1 when the child is not in the list.
int indexOfElement(const std::vector<View*>& elements, const QAccessibleInterface* child)
{
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i]->accessible() == child)
            return int(i);
    return -1;
}

// The element at a screen point among the elements directly below `root`
// (null: directly below the window).
QAccessibleInterface* elementAtScreenPoint(const View* root, Window* window, int x, int y)
{
    if (!window || !window->contentView())
        return nullptr;
    auto* host = static_cast<WindowHost*>(window->host());
    // hitTest expects the superview's coordinates, which for a root view are the window's, so the
    // screen point goes through the host's local coordinates first.
    Point p = host->windowPointFromLocal(host->mapFromGlobal(QPointF(x, y)));
    View* topmost = nullptr;
    View* v = nullptr;
    // Floating layers lie above the content, the front one first.
    const auto& layers = window->floatingLayers();
    for (auto it = layers.rbegin(); it != layers.rend() && !v; ++it)
        v = (*it)->contentView()->hitTest(p);
    if (!v)
        v = window->contentView()->hitTest(p);
    // Climbs from the deepest hit to `root`, overwriting `topmost` on the way, so the last
    // accessible view met is the one directly below `root`. For a hit on a label inside button B
    // inside `root`, `topmost` is first the label, then B, and B is returned.
    for (; v && v != root; v = v->superview())
        if (v->isAccessibilityElement())
            topmost = v;
    // A hit outside `root` climbs past the top and leaves `v` null, which differs from a non-null
    // `root` and gives null. With a null `root` the same end of the climb is the expected one.
    return topmost && v == root ? topmost->accessible() : nullptr;
}

// A window's element: Qt's own for the widget, with our views as its children.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(WindowHost* host) : QAccessibleWidget(host, QAccessible::Window) {}

    // The cast holds because the constructor accepts only a WindowHost.
    Window* kitWindow() const { return static_cast<WindowHost*>(widget())->kitWindow(); }
    // The content's elements, then those of each floating layer, back to front.
    std::vector<View*> elements() const
    {
        Window* window = kitWindow();
        std::vector<View*> all = elementsBelow(window->contentView());
        for (auto& layer : window->floatingLayers()) {
            View* root = layer->contentView();
            // elementsBelow never tests or lists the view it starts from, so the layer's root is
            // checked for being hidden and for being an element itself here.
            if (root->isHidden())
                continue;
            if (root->isAccessibilityElement()) {
                all.push_back(root);
            } else {
                std::vector<View*> more = elementsBelow(root);
                all.insert(all.end(), more.begin(), more.end());
            }
        }
        return all;
    }

    int childCount() const override { return int(elements().size()); }
    QAccessibleInterface* child(int index) const override { return elementAt(elements(), index); }
    int indexOfChild(const QAccessibleInterface* child) const override { return indexOfElement(elements(), child); }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return elementAtScreenPoint(nullptr, kitWindow(), x, y);
    }
};

QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
{
    // Goes by the object's type and ignores the class name; null leaves other objects to Qt's
    // remaining factories.
    if (auto* host = dynamic_cast<WindowHost*>(object))
        return new WindowAccessible(host);
    return nullptr;
}

} // namespace

// Views are not QObjects that the factory could serve, so their elements are registered with Qt by
// hand. That gives each one the id by which destroyViewAccessible later finds it.
ViewAccessible* createViewAccessible(View* view)
{
    auto* element = new ViewAccessible(view);
    QAccessible::registerAccessibleInterface(element);
    return element;
}

void destroyViewAccessible(ViewAccessible* element)
{
    if (!element)
        return;
    // deleteAccessibleInterface both unregisters and deletes the element, so it must not be
    // deleted again after this call.
    if (QCoreApplication::instance())
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(element));
    else
        delete element;
}

void installAccessibilityFactory()
{
    // Must run before Qt first asks for a host's interface, because Qt keeps the one it made
    // first.
    QAccessible::installFactory(accessibleFactory);
}

QWindow* ViewAccessible::window() const
{
    Window* w = _view->window();
    return w ? w->host()->windowHandle() : nullptr;
}

QAccessibleInterface* ViewAccessible::parent() const
{
    // Superviews with the role None are skipped, just as collectElements looks through them on the
    // way down.
    for (View* v = _view->superview(); v; v = v->superview())
        if (v->isAccessibilityElement())
            return v->accessible();
    Window* w = _view->window();
    return w ? QAccessible::queryAccessibleInterface(w->host()) : nullptr;
}

// The view's own part elements, then the elements of its subviews.
static std::vector<QAccessibleInterface*> childInterfaces(View* view)
{
    // child, childCount and indexOfChild share this order, which keeps their indexes in agreement:
    // with two parts and three subview elements, index 2 is the first subview's.
    std::vector<QAccessibleInterface*> children;
    for (AccessibilityElement* part : view->accessibilityChildElements())
        children.push_back(part->accessible());
    for (View* sub : elementsBelow(view))
        children.push_back(sub->accessible());
    return children;
}

QAccessibleInterface* ViewAccessible::child(int index) const
{
    auto children = childInterfaces(_view);
    return index >= 0 && index < int(children.size()) ? children[index] : nullptr;
}

int ViewAccessible::childCount() const
{
    return int(childInterfaces(_view).size());
}

int ViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    auto children = childInterfaces(_view);
    auto it = std::find(children.begin(), children.end(), child);
    return it == children.end() ? -1 : int(it - children.begin());
}

QAccessibleInterface* ViewAccessible::childAt(int x, int y) const
{
    // The first part, in order, whose frame holds the point.
    for (AccessibilityElement* part : _view->accessibilityChildElements())
        if (screenRectInView(_view, part->accessibilityFrameInParentSpace()).contains(x, y))
            return part->accessible();
    // Reached only when no part holds the point, so a part wins over a subview at the same place.
    return elementAtScreenPoint(_view, _view->window(), x, y);
}

QString ViewAccessible::text(QAccessible::Text t) const
{
    if (t == identifierText)
        return QString::fromStdU16String(_view->accessibilityIdentifier());
    switch (t) {
    case QAccessible::Name:
        return QString::fromStdU16String(_view->accessibilityLabel());
    case QAccessible::Help:
        return QString::fromStdU16String(_view->accessibilityHelp());
    case QAccessible::Value:
        // The description turns numbers into text as well; a null value reads as an empty string.
        if (auto value = _view->accessibilityValue())
            return QString::fromStdU16String(value->description());
        return {};
    default:
        return {};
    }
}

QRect screenRectInView(const View* view, const Rect& rectInView)
{
    Window* w = view->window();
    // Without a window there is no place on screen, and the empty rectangle contains no point.
    if (!w)
        return {};
    auto* host = static_cast<WindowHost*>(w->host());
    Rect r = view->convertRectToView(rectInView, nullptr);
    // Window coordinates run upwards, so the top left corner is at maxY: a rectangle at (10, 20)
    // of size 100 by 30 starts from (10, 50). Only this corner is mapped; the size is carried over
    // as it is.
    QPointF topLeft = host->mapToGlobal(host->localPointFromWindow({r.minX(), r.maxY()}));
    // Rounds outwards to whole pixels, so a span from 10.4 to 20.2 becomes 10 to 21 and no edge is
    // cut off.
    return QRectF(topLeft, QSizeF(r.width(), r.height())).toAlignedRect();
}

QRect ViewAccessible::rect() const
{
    return screenRectInView(_view, _view->accessibilityFrameInView());
}

QAccessible::Role ViewAccessible::role() const
{
    return qtAccessibleRole(_view->accessibilityRole());
}

QAccessible::Role qtAccessibleRole(AccessibilityRole role)
{
    switch (role) {
    case AccessibilityRole::RadioGroup:
        // Qt has no radio group: a grouping of radio buttons.
        return QAccessible::Grouping;
    case AccessibilityRole::RadioButton:
        return QAccessible::RadioButton;
    case AccessibilityRole::CheckBox:
        return QAccessible::CheckBox;
    case AccessibilityRole::Button:
        return QAccessible::Button;
    case AccessibilityRole::Group:
        return QAccessible::Grouping;
    case AccessibilityRole::TextField:
        return QAccessible::EditableText;
    case AccessibilityRole::StaticText:
        return QAccessible::StaticText;
    case AccessibilityRole::Toolbar:
        return QAccessible::ToolBar;
    case AccessibilityRole::ValueIndicator:
        return QAccessible::Indicator;
    // There is no default label, so a compiler that checks enum switches can report a role left
    // out here.
    case AccessibilityRole::None:
        break;
    }
    return QAccessible::NoRole;
}

QAccessible::State ViewAccessible::state() const
{
    QAccessible::State s;
    // A view in no window counts as invisible too, whatever its own hidden flag says.
    s.invisible = _view->isHiddenOrHasHiddenAncestor() || !_view->window() || _view->isAccessibilityHidden();
    s.disabled = !_view->isAccessibilityEnabled();
    s.focusable = _view->acceptsFirstResponder();
    s.focused = _view->window() && _view->window()->firstResponder() == _view;
    if (_view->accessibilityRole() == AccessibilityRole::CheckBox) {
        s.checkable = true;
        ZFoundation::ObjPtr<ZFoundation::Object> value = _view->accessibilityValue();
        // A null value, or one that is not a Value, reads as unchecked.
        auto* number = dynamic_cast<ZFoundation::Value*>(value.get());
        s.checked = number && number->boolValue();
    }
    return s;
}

void* ViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters because the result travels as void*: the action base may lie at another
    // address than the object itself, and Qt reads the pointer back as that base.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList ViewAccessible::actionNames() const
{
    switch (_view->accessibilityRole()) {
    case AccessibilityRole::CheckBox:
        return {pressAction(), toggleAction()};
    case AccessibilityRole::Button:
        return {pressAction()};
    default:
        return {};
    }
}

void ViewAccessible::doAction(const QString& actionName)
{
    // Names the role does not offer are ignored. Press and toggle on a check box both end in the
    // same accessibilityPerformPress, whose result is dropped.
    if (actionNames().contains(actionName))
        _view->accessibilityPerformPress();
}

} // namespace Kit
