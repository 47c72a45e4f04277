/*
 * Keeps the full title in _title apart from the text on display: editing starts from the full
 * title, and outside editing the field shows it fitted, so a cut text does not become what the
 * user edits.
 */
#include "Components/MainWindow/ToolbarTitleField.h"

#include "Platform/Kit/Application.h"

#include <QFontMetricsF>
#include <QLineEdit>

ZF_DEFINE_CLASS(ToolbarTitleField, Kit::TextField)

void ToolbarTitleField::setTitle(const std::u16string& title)
{
    _title = title;
    showFitted();
}

void ToolbarTitleField::showFitted()
{
    if (isBeingEdited())
        return;
    QString text = QString::fromStdU16String(_title);
    // The editor's own margins and frame take a few points of the width.
    double room = frame().width() - 4;
    // Without a width yet, as before the first layout, the title goes in whole; a frame 204 wide
    // leaves room for 200.
    if (room > 0 && QFontMetricsF(font().qFont()).horizontalAdvance(text) > room)
        text = QFontMetricsF(font().qFont()).elidedText(text, Qt::ElideRight, room);
    setStringValue(text.toStdU16String());
    lineEdit()->setCursorPosition(0);
}

bool ToolbarTitleField::becomeFirstResponder()
{
    if (!Kit::TextField::becomeFirstResponder())
        return false;
    // The whole title to edit, selected as a click into a title selects it.
    setStringValue(_title);
    lineEdit()->selectAll();
    return true;
}

bool ToolbarTitleField::resignFirstResponder()
{
    bool wasEditing = isBeingEdited();
    if (!Kit::TextField::resignFirstResponder())
        return false;
    // Sent before showFitted, so that the receiver reads the typed text from the field and not a
    // cut one.
    if (wasEditing && isEditable() && action())
        Kit::Application::shared()->sendAction(action(), target(), this);
    showFitted();
    return true;
}

Kit::AccessibilityRole ToolbarTitleField::accessibilityRole() const
{
    return isEditable() ? Kit::AccessibilityRole::TextField : Kit::AccessibilityRole::StaticText;
}
