/*
 * Sets and reads the pointer shape on the Qt widget hosting a window; without a window or host,
 * setting does nothing and reading gives `standard`.
 */
#include "Platform/Kit/Cursor.h"

#include "Platform/Kit/Window.h"

#include <QWidget>

namespace Kit {

void setCursor(Window* window, Cursor cursor)
{
    QWidget* host = window ? window->host() : nullptr;
    if (!host)
        return;
    if (cursor == Cursor::standard)
        host->unsetCursor();
    else
        host->setCursor(cursor == Cursor::openHand ? Qt::OpenHandCursor : Qt::ClosedHandCursor);
}

Cursor cursor(const Window* window)
{
    QWidget* host = window ? window->host() : nullptr;
    // A widget without a cursor of its own reports its parent's, so the attribute is tested first.
    if (!host || !host->testAttribute(Qt::WA_SetCursor))
        return Cursor::standard;
    switch (host->cursor().shape()) {
    case Qt::OpenHandCursor:
        return Cursor::openHand;
    case Qt::ClosedHandCursor:
        return Cursor::closedHand;
    default:
        return Cursor::standard;
    }
}

} // namespace Kit
