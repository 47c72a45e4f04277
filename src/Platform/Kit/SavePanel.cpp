// Qt's own dialog, not the desktop's: it can be window-modal on our host
// widget and opened without a nested event loop on every platform.
#include "Platform/Kit/SavePanel.h"

#include "Platform/Kit/Sheets.h"
#include "Platform/Kit/Window.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QStringList>

namespace Kit {

ZF_DEFINE_ROOT_CLASS(SavePanel)
ZF_DEFINE_CLASS(OpenPanel, SavePanel)

namespace {
QString qtText(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// One filter covers every type: txt and rtf give "*.txt *.rtf".
QString nameFilter(const std::vector<std::string>& types)
{
    QStringList patterns;
    for (const std::string& type : types)
        patterns << "*." + QString::fromStdString(type);
    return patterns.join(' ');
}

// Qt sizes the file list's columns for sample texts ("mp3Folder"), which
// cut longer types and dates: those columns follow their texts, and the
// names take the rest.
void fitFileColumns(QFileDialog& dialog)
{
    // Finds the list by the object name that Qt's own dialog gives it. Without such a view the
    // columns stay as they are.
    auto* files = dialog.findChild<QTreeView*>("treeView");
    if (!files)
        return;
    QHeaderView* header = files->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Set after the mode for the whole header, which would otherwise overwrite it for the name
    // column.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}
} // namespace

SavePanel::~SavePanel() = default;

const std::string& SavePanel::path() const
{
    // The reference returned needs a string that outlives the call when nothing was chosen.
    static const std::string none;
    return _paths.empty() ? none : _paths.front();
}

void SavePanel::configure(QFileDialog& dialog) const
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt appends this suffix to a typed name that has none, so the first allowed type serves as
    // the default.
    if (!_allowedFileTypes.empty())
        dialog.setDefaultSuffix(QString::fromStdString(_allowedFileTypes.front()));
    if (!_name.empty())
        dialog.selectFile(qtText(_name));
}

void OpenPanel::configure(QFileDialog& dialog) const
{
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Directory mode is used only when files are ruled out, and multiple selection is not
    // consulted then.
    if (_canChooseDirectories && !_canChooseFiles)
        dialog.setFileMode(QFileDialog::Directory);
    else
        dialog.setFileMode(allowsMultipleSelection() ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
}

void SavePanel::beginSheetModalForWindow(Window* window, Completion completion)
{
    if (!canBeginDialogSheet(_sheet, window, completion))
        return;
    retain(); // until the completion has run
    // finish takes its response from this list, so paths left from an earlier run would turn a
    // cancel into OK.
    _paths.clear();
    auto* dialog = new QFileDialog(window->host());
    _dialog = dialog;
    // The widgets that fitFileColumns looks for exist only in Qt's own dialog, so this has to come
    // before that call.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (!_title.empty())
        dialog->setWindowTitle(qtText(_title));
    if (!_message.empty())
        dialog->setLabelText(QFileDialog::LookIn, qtText(_message));
    if (!_prompt.empty())
        dialog->setLabelText(QFileDialog::Accept, qtText(_prompt));
    if (!_directory.empty())
        dialog->setDirectory(QString::fromStdString(_directory));
    if (!_allowedFileTypes.empty())
        dialog->setNameFilter(nameFilter(_allowedFileTypes));
    configure(*dialog);
    fitFileColumns(*dialog);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [this](int result) { finish(result == QDialog::Accepted); });
    openDialogSheet(_sheet, window, std::move(completion), dialog, [this] {
        // The dialog is going away, so finish must find no pointer to read files from.
        _dialog = nullptr;
        finish(false);
    });
}

void SavePanel::finish(bool accepted)
{
    if (!_sheet.isShown())
        return; // answered already
    long response = ModalResponseCancel;
    if (QFileDialog* dialog = _dialog) {
        if (accepted)
            for (const QString& file : dialog->selectedFiles())
                _paths.push_back(file.toStdString());
        // The dialog is deleted later, and its destroyed signal must not reach this panel, which
        // may be gone by then. Deletion waits because finish can be running inside the dialog's
        // finished signal.
        QObject::disconnect(dialog, &QObject::destroyed, nullptr, nullptr);
        dialog->deleteLater();
        _dialog = nullptr;
    }
    // The paths decide the response, not the flag: a dialog accepted with no file selected still
    // answers Cancel.
    if (!_paths.empty())
        response = ModalResponseOK;
    // The paths are complete and the dialog pointer is cleared before the completion runs. The
    // release comes last, since it may destroy the panel.
    _sheet.end(response);
    release();
}

} // namespace Kit
