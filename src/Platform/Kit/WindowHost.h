#pragma once
// The Qt widget behind a window: it paints the window's views and turns Qt's
// input events into our events. Used only inside the desktop layer.

#include "Platform/Kit/QtEventTranslation.h"

#include <QWidget>

namespace Kit {

class Menu;
class QtMenuBar;
class Window;

class WindowHost : public QWidget {
public:
    explicit WindowHost(Window* window);
    Window* kitWindow() const { return _window; }

    // Window coordinates (y up) from the widget's (y down) and back.
    Point windowPointFromLocal(QPointF local) const;
    QPointF localPointFromWindow(Point point) const;

    // The menu bar sits at the top; window coordinates end below it.
    Menu* mainMenu() const;
    void setMainMenu(Menu* menu);
    int menuBarHeight() const;
    QtMenuBar* menuBar() const { return _menuBar; }
    // The left button's press is over (a drag took it).
    void endPress() { _leftDown = false; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    void handleMouse(QMouseEvent* event);
    void handleKey(QKeyEvent* event);
    void handleWheel(QWheelEvent* event);
    void trackPointer(QPointF global, const Event& trigger, bool deliverMoves);

    void placeMenuBar();

    Window* _window;
    QtMenuBar* _menuBar = nullptr;
    ClickCounter _clicks;
    bool _leftDown = false;
    int _pressClickCount = 0;
};

} // namespace Kit
