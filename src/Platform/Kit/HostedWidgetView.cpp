#include "Platform/Kit/HostedWidgetView.h"

#include "Platform/Kit/Window.h"
#include "Platform/Kit/WindowHost.h"

#include <QApplication>
#include <QFocusEvent>

namespace Kit {

ZF_DEFINE_CLASS(HostedWidgetView, View)

// Watches the widget (and the widgets inside it) for Qt's focus changes.
class HostedWidgetView::FocusFilter : public QObject {
public:
    explicit FocusFilter(HostedWidgetView* view) : _view(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            _view->widgetFocusedByQt();
        else if (event->type() == QEvent::FocusOut &&
                 static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            _view->widgetLostFocusToHost();
        return QObject::eventFilter(watched, event);
    }

private:
    HostedWidgetView* _view;
};

HostedWidgetView::HostedWidgetView(const Rect& frame, QWidget* widget)
    : View(frame), _widget(widget), _filter(new FocusFilter(this))
{
    widget->hide();
    widget->installEventFilter(_filter);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(_filter);
}

HostedWidgetView::~HostedWidgetView()
{
    delete _filter;
    // The host deletes its children when its window goes first.
    delete _widget.data();
}

void HostedWidgetView::setWidgetLook(QWidget* widget, const Font& font, const Color& text, const Color* background)
{
    widget->setFont(font.qFont());
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, text.qColor());
    palette.setColor(QPalette::Base, background ? background->qColor() : QColor(Qt::transparent));
    widget->setPalette(palette);
}

bool HostedWidgetView::widgetHasFocus() const
{
    return _widget && _widget->isAncestorOf(QApplication::focusWidget());
}

void HostedWidgetView::syncWidget()
{
    if (!_widget)
        return;
    Window* w = window();
    Rect visible = visibleRect();
    if (!w || visible.isEmpty()) {
        // Keys go back to the window rather than to a widget out of sight.
        if (w && widgetHasFocus())
            w->host()->setFocus(Qt::OtherFocusReason);
        _widget->hide();
        return;
    }
    auto* host = static_cast<WindowHost*>(w->host());
    auto toLocal = [&](const Rect& r) {
        Rect inWindow = convertRectToView(r, nullptr);
        QPointF topLeft = host->localPointFromWindow({inWindow.minX(), inWindow.maxY()});
        return QRectF(topLeft, QSizeF(inWindow.width(), inWindow.height())).toAlignedRect();
    };
    QRect geometry = toLocal(bounds());
    _widget->setGeometry(geometry);
    // Ancestors that clip the view clip the widget too.
    QRect shown = toLocal(visible);
    // Floating layers drawn above the view cover its widget too.
    QRegion region(shown);
    for (const Rect& layer : w->floatingLayerFramesAbove(this))
        region -= QRegion(QRectF(host->localPointFromWindow({layer.minX(), layer.maxY()}),
                                 QSizeF(layer.width(), layer.height())).toAlignedRect());
    if (region.isEmpty()) {
        if (widgetHasFocus())
            w->host()->setFocus(Qt::OtherFocusReason);
        _widget->hide();
        return;
    }
    const QRegion shownBefore = _widget->mask().isEmpty() ? QRegion(_widget->rect()) : _widget->mask();
    if (region == QRegion(geometry))
        _widget->clearMask();
    else
        _widget->setMask(region.translated(-geometry.topLeft()));
    repaintChildrenNewlyShown(region.translated(-geometry.topLeft()) - shownBefore);
    if (w->floatingLayerForView(this))
        _widget->raise();
    const bool wasHidden = _widget->isHidden();
    _widget->show();
    // Back in sight as the first responder: the keys that went to the
    // window meanwhile come to the widget again.
    QWidget* focused = w->host()->focusWidget();
    if (wasHidden && w->firstResponder() == this && (!focused || focused == w->host()))
        _widget->setFocus(Qt::OtherFocusReason);
}

// Where the mask grows, Qt repaints the widget but not its opaque children
// (a scroll area's viewport): it takes them to show there already, while
// what shows there is what the window drew while the mask left it out.
void HostedWidgetView::repaintChildrenNewlyShown(const QRegion& newlyShown)
{
    if (newlyShown.isEmpty())
        return;
    for (QWidget* child : _widget->findChildren<QWidget*>()) {
        QRegion part = newlyShown.translated(-child->mapTo(_widget, QPoint())) & child->rect();
        if (!part.isEmpty())
            child->update(part);
    }
}

void HostedWidgetView::viewDidMoveToWindow()
{
    View::viewDidMoveToWindow();
    if (!_widget)
        return;
    if (Window* w = window()) {
        if (_widget->parentWidget() != w->host())
            _widget->setParent(w->host());
        syncWidget();
    } else {
        _widget->hide();
        _widget->setParent(nullptr);
    }
}

void HostedWidgetView::updateTrackingAreas()
{
    View::updateTrackingAreas();
    syncWidget();
}

bool HostedWidgetView::becomeFirstResponder()
{
    if (!View::becomeFirstResponder())
        return false;
    if (_widget && window() && !widgetHasFocus()) {
        syncWidget();
        _givingFocus = true;
        _widget->setFocus(Qt::OtherFocusReason);
        _givingFocus = false;
    }
    return true;
}

bool HostedWidgetView::resignFirstResponder()
{
    if (!View::resignFirstResponder())
        return false;
    if (widgetHasFocus() && window())
        window()->host()->setFocus(Qt::OtherFocusReason);
    return true;
}

void HostedWidgetView::widgetFocusedByQt()
{
    Window* w = window();
    if (_givingFocus || !w || w->firstResponder() == this)
        return;
    ZFoundation::ObjPtr<HostedWidgetView> keep(this);
    if (!w->makeFirstResponder(this) && widgetHasFocus())
        w->host()->setFocus(Qt::OtherFocusReason);
}

// A click on a view that does not take the focus moves Qt's focus to the
// host; the view stays first responder, so the widget takes it back.
void HostedWidgetView::widgetLostFocusToHost()
{
    QPointer<QWidget> widget = _widget;
    Window* w = window();
    if (!w)
        return;
    QPointer<QWidget> host = w->host();
    WeakRef<HostedWidgetView> self(this);
    QMetaObject::invokeMethod(
        host,
        [self, widget, host] {
            HostedWidgetView* view = self.get();
            if (view && widget && view->window() && view->window()->firstResponder() == view &&
                QApplication::focusWidget() == host)
                widget->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

} // namespace Kit
