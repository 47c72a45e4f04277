/*
 * Shows a cancellable progress dialog on a window and reports how it ended. Text and progress are
 * stored, so they can be set before the sheet begins; while it is shown, changes also reach the
 * widgets. The Cancel button, the closing or loss of the dialog and endSheet all lead to finish,
 * where the first to arrive decides the response.
 */
#include "Platform/Kit/ProgressSheet.h"

#include "Platform/Kit/Sheets.h"
#include "Platform/Kit/Window.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Kit {

ZF_DEFINE_ROOT_CLASS(ProgressSheet)

namespace {
// The bar's steps from 0 to 1.
constexpr int kProgressSteps = 1000;

QString progressSheetText(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}
} // namespace

ProgressSheet::~ProgressSheet() = default;

void ProgressSheet::setMessageText(const std::u16string& text)
{
    _messageText = text;
    if (_label)
        _label->setText(progressSheetText(text));
}

void ProgressSheet::setProgress(double done)
{
    // The stored share is clamped before it is scaled: 0.25 sets the bar to 250, and 1.5 is kept
    // as 1 and sets 1000.
    _progress = std::clamp(done, 0.0, 1.0);
    if (_bar)
        _bar->setValue(int(_progress * kProgressSteps));
}

void ProgressSheet::beginSheetModalForWindow(Window* window, Completion completion)
{
    if (!canBeginDialogSheet(_sheet, window, completion))
        return;
    retain(); // until the completion has run
    auto* dialog = new QDialog(window->host());
    _dialog = dialog;
    dialog->setObjectName("progressSheet");
    auto* column = new QVBoxLayout(dialog);
    _label = new QLabel(progressSheetText(_messageText), dialog);
    _label->setWordWrap(true);
    column->addWidget(_label);
    _bar = new QProgressBar(dialog);
    _bar->setRange(0, kProgressSteps);
    _bar->setValue(int(_progress * kProgressSteps));
    _bar->setTextVisible(false);
    _bar->setMinimumWidth(320);
    column->addWidget(_bar);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    _cancel = new QPushButton(progressSheetText(_cancelTitle), dialog);
    _cancel->setObjectName("cancel");
    buttons->addWidget(_cancel);
    column->addLayout(buttons);
    QObject::connect(_cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(dialog, &QDialog::finished, dialog, [this](int) { finish(ModalResponseCancel); });
    openDialogSheet(_sheet, window, std::move(completion), dialog, [this] {
        // Clearing the pointer first makes finish skip the calls on a dialog that is going away.
        _dialog = nullptr;
        finish(ModalResponseCancel);
    });
}

void ProgressSheet::endSheet() { finish(ModalResponseOK); }

void ProgressSheet::finish(long response)
{
    if (!_sheet.isShown())
        return; // answered already
    if (QDialog* dialog = _dialog) {
        // The connections go first, so that hiding or deleting the dialog cannot call back into
        // finish. Deletion is deferred because finish may be running inside one of the dialog's
        // own signals.
        QObject::disconnect(dialog, nullptr, nullptr, nullptr);
        dialog->hide();
        dialog->deleteLater();
        _dialog = nullptr;
    }
    _label = nullptr;
    _bar = nullptr;
    _cancel = nullptr;
    // The widget pointers are null by now, so a setter called from the completion only stores its
    // value. The release balances the retain at the start and comes last, since it may destroy
    // this object.
    _sheet.end(response);
    release();
}

} // namespace Kit
