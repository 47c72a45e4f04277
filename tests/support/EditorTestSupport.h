#pragma once
// Helpers for tests of the hosted editors: real key events typed into the
// widget that has Qt's focus, and a text view delegate that notes what it hears.

#include "Platform/Kit/TextView.h"
#include "support/KitTestSupport.h"

#include <QApplication>
#include <QClipboard>

#include <string>
#include <vector>

namespace KitTest {

// Types the text into the window, one key event per character; the window
// hands them to its focused widget. Characters without a key go straight
// to the focused widget.
inline void typeText(Kit::Window* window, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(qtWindow(window), char(c.unicode()));
        else if (QWidget* focused = QApplication::focusWidget())
            QTest::keyClicks(focused, QString(c));
    }
    QCoreApplication::processEvents();
}

inline void pasteText(Kit::Window* window, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    keyClick(window, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

// Lets deferred work (widget geometry, focus hand-backs) run.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class NotingTextDelegate : public Kit::TextViewDelegate {
public:
    void textDidChange(Kit::TextView*) override { log.push_back("change"); }
    void textDidEndEditing(Kit::TextView*) override { log.push_back("end"); }
    bool doCommandBySelector(Kit::TextView*, Kit::Selector command) override
    {
        log.push_back(command.name());
        return handlesCommands;
    }
    Kit::UndoManager* undoManagerForTextView(Kit::TextView*) override { return undoManager.get(); }

    std::vector<std::string> log;
    bool handlesCommands = false;
    ZFoundation::ObjPtr<Kit::UndoManager> undoManager;
};

} // namespace KitTest
