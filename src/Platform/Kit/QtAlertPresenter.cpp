/*
 * Builds a Qt message box from an alert and turns the button clicked back into the alert's
 * response number. makeBox stores each button's response on the button itself and responseOf reads
 * it back, for sheets and modal alerts alike. Sheets also enter their box in a shared table while
 * open, where a later sheet looks up the one it is to cover.
 */
#include "Platform/Kit/QtAlertPresenter.h"

#include "Platform/Kit/Window.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <unordered_map>

namespace Kit {

namespace {

// The open box of each shown sheet, so a later sheet can stack on it.
std::unordered_map<const Alert*, QPointer<QMessageBox>>& openBoxes()
{
    // Keyed by the alert without owning it. The QPointer turns null when its box is destroyed, and
    // presentSheet then falls back to the window as parent.
    static std::unordered_map<const Alert*, QPointer<QMessageBox>> boxes;
    return boxes;
}

QString qtText(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox* makeBox(Alert* alert, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setText(qtText(alert->messageText()));
    box->setInformativeText(qtText(alert->informativeText()));
    switch (alert->alertStyle()) {
    case AlertStyle::Critical:
        box->setIcon(QMessageBox::Critical);
        break;
    case AlertStyle::Informational:
        box->setIcon(QMessageBox::Information);
        break;
    case AlertStyle::Warning:
        box->setIcon(QMessageBox::Warning);
        break;
    }
    const auto& buttons = alert->buttons();
    if (buttons.empty()) {
        box->addButton(QMessageBox::Ok);
        return box;
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* button = box->addButton(qtText(buttons[i].title), QMessageBox::ActionRole);
        button->setObjectName(QString::fromStdString(buttons[i].identifier));
        // Responses count up from the first button: the third answers AlertFirstButtonReturn + 2.
        // The first button is also the one for Return, the second the one for Escape.
        button->setProperty("alertResponse", static_cast<qlonglong>(AlertFirstButtonReturn + long(i)));
        if (i == 0)
            box->setDefaultButton(button);
        if (i == 1)
            box->setEscapeButton(button);
    }
    return box;
}

long responseOf(QMessageBox* box)
{
    QAbstractButton* clicked = box->clickedButton();
    QVariant response = clicked ? clicked->property("alertResponse") : QVariant();
    // A box closed without a button answers as its second button (cancel).
    return response.isValid() ? long(response.toLongLong()) : AlertSecondButtonReturn;
}

} // namespace

void QtAlertPresenter::presentSheet(Alert* alert, Window* window, Alert* over)
{
    QWidget* parent = window->host();
    auto it = over ? openBoxes().find(over) : openBoxes().end();
    if (it != openBoxes().end() && it->second)
        parent = it->second;
    QMessageBox* box = makeBox(alert, parent);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    openBoxes()[alert] = box;
    ZFoundation::ObjPtr<Alert> kept(alert);
    // The table entry goes before finishSheet, so a sheet begun from there does not stack on the
    // box that is closing. The captured reference keeps the alert alive as long as the connection,
    // which ends with the box.
    QObject::connect(box, &QMessageBox::finished, box, [kept, box](int) {
        openBoxes().erase(kept.get());
        kept->finishSheet(responseOf(box));
    });
    box->open();
}

long QtAlertPresenter::runModal(Alert* alert)
{
    QMessageBox* box = makeBox(alert, nullptr);
    box->setWindowModality(Qt::ApplicationModal);
    // Blocks in a nested event loop until the box is answered; the response is read from its
    // button, so the box is deleted only afterwards.
    box->exec();
    long response = responseOf(box);
    delete box;
    return response;
}

} // namespace Kit
