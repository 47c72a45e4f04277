/*
 * Checks save and open panels shown as sheets: they return at once and report through a callback
 * when they are answered. Each test opens a panel on a shown window, takes the QFileDialog behind
 * it and answers it as a user would, by accepting, rejecting or losing the dialog. The dialog
 * exists only between opening and answering, so it has to be fetched in that span. SheetLog
 * records the window's sheet notifications alongside.
 */
#include "support/DatabaseTestSupport.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Alert.h"
#include "Platform/Kit/SavePanel.h"
#include "Platform/Kit/Sheets.h"
#include "support/KitTestSupport.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include <fstream>

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// Listens to a single window. The observers capture this, so the object has to stay where it was
// built.
struct SheetLog {
    explicit SheetLog(Window* window)
    {
        begin.observe(WindowWillBeginSheetNotification, window, [this](const std::string&, const void*) { log.push_back("begin"); });
        end.observe(WindowDidEndSheetNotification, window, [this](const std::string&, const void*) { log.push_back("end"); });
    }
    std::vector<std::string> log;
    // Declared after log, so the observers are gone before the vector they write to.
    Platform::NotificationObservation begin, end;
};

} // namespace

TEST(SavePanel, OpensWithoutBlockingAndReportsTheChosenFile)
{
    auto window = KitTest::shownWindow();
    DatabaseTest::TempFolder folder;
    SheetLog sheets(window.get());
    auto panel = adopt(new SavePanel());
    panel->setDirectory(folder.path());
    panel->setAllowedFileTypes({"csv"});
    // Given without an extension, so that the path checked below, ending in "/Tasks.csv", shows
    // the panel adding it.
    panel->setNameFieldStringValue(u"Tasks");
    std::vector<long> responses;
    // The callback writes to a local vector, so the panel must be answered before the test ends.
    panel->beginSheetModalForWindow(window.get(), [&](long r) { responses.push_back(r); });
    // Still here: the panel did not run a loop of its own.
    QFileDialog* dialog = panel->dialog();
    ASSERT_NE(dialog, nullptr);
    // Window modality blocks only the window the sheet belongs to, which is why the dialog needs
    // the host as its parent.
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), window->host());
    EXPECT_TRUE(responses.empty());
    EXPECT_EQ(sheets.log, std::vector<std::string>{"begin"});
    EXPECT_TRUE(windowHasAttachedSheet(window.get()));

    // QFileDialog makes accept() protected, so it is called by name. The call is direct within one
    // thread, so the results can be checked on the next line.
    QMetaObject::invokeMethod(dialog, "accept");
    EXPECT_FALSE(windowHasAttachedSheet(window.get()));
    EXPECT_EQ(responses, std::vector<long>{ModalResponseOK});
    EXPECT_EQ(panel->path(), folder.path() + "/Tasks.csv") << "the first allowed type is added";
    EXPECT_EQ(sheets.log, (std::vector<std::string>{"begin", "end"}));
    // An answered panel lets go of its dialog, so the pointer fetched above must not be used from
    // here on.
    EXPECT_EQ(panel->dialog(), nullptr);
}

TEST(SavePanel, CancellingAnswersZeroAndNoFile)
{
    auto window = KitTest::shownWindow();
    auto panel = adopt(new OpenPanel());
    std::vector<long> responses;
    panel->beginSheetModalForWindow(window.get(), [&](long r) { responses.push_back(r); });
    ASSERT_NE(panel->dialog(), nullptr);
    EXPECT_EQ(panel->dialog()->fileMode(), QFileDialog::ExistingFile);
    // Cancelling still calls the callback exactly once, and no path is left behind.
    QMetaObject::invokeMethod(panel->dialog(), "reject");
    EXPECT_EQ(responses, std::vector<long>{ModalResponseCancel});
    EXPECT_TRUE(panel->paths().empty());
}

TEST(SavePanel, AWindowClosedUnderThePanelStillAnswers)
{
    auto window = KitTest::shownWindow();
    auto panel = adopt(new SavePanel());
    std::vector<long> responses;
    panel->beginSheetModalForWindow(window.get(), [&](long r) { responses.push_back(r); });
    // The dialog goes without being accepted or rejected. The panel has to notice this and answer
    // with cancel, or its caller would wait forever and the window would keep its sheet.
    delete panel->dialog(); // as the host widget does when its window goes
    EXPECT_EQ(responses, std::vector<long>{ModalResponseCancel});
    EXPECT_FALSE(windowHasAttachedSheet(window.get()));
    EXPECT_EQ(panel->dialog(), nullptr);
}

TEST(SavePanel, OpenPanelChoosesExistingFilesOnly)
{
    auto window = KitTest::shownWindow();
    DatabaseTest::TempFolder folder;
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // panel looks for it.
    std::ofstream(folder.file("graph.graphml")) << "<graphml/>";
    auto panel = adopt(new OpenPanel());
    panel->setDirectory(folder.path());
    panel->setAllowedFileTypes({"graphml"});
    long response = -1;
    std::vector<std::string> chosen;
    // Dropped by its caller at once: the panel keeps itself until it is answered.
    OpenPanel* raw = panel.get();
    // Reading the paths through raw is valid here because the panel is still alive while it
    // answers.
    panel->beginSheetModalForWindow(window.get(), [&](long r) {
        response = r;
        chosen = raw->paths();
    });
    QFileDialog* dialog = panel->dialog();
    // The dialog had to be fetched before this line, as the pointer to the panel is empty
    // afterwards.
    panel.reset();
    dialog->selectFile(QString::fromStdString(folder.file("graph.graphml")));
    QMetaObject::invokeMethod(dialog, "accept");
    EXPECT_EQ(response, ModalResponseOK);
    EXPECT_EQ(chosen, std::vector<std::string>{folder.file("graph.graphml")});
}

// Every column of the file list has the room its texts take: the dates too.
TEST(SavePanel, TheFileListShowsItsColumnsWhole)
{
    auto window = KitTest::shownWindow({100, 100, 900, 700});
    DatabaseTest::TempFolder folder;
    std::ofstream(folder.file("tasks.csv")) << "x";
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "open panel" : "save panel");
        // Both branches need the same type, so the open panel is adopted as a SavePanel.
        ObjPtr<SavePanel> panel = open ? adopt<SavePanel>(new OpenPanel()) : adopt(new SavePanel());
        panel->setDirectory(folder.path());
        panel->beginSheetModalForWindow(window.get(), [](long) {});
        ASSERT_NE(panel->dialog(), nullptr);
        // This is the name Qt's own file dialog gives its detail list, so the test depends on that
        // dialog being used and not the platform's.
        auto* files = panel->dialog()->findChild<QTreeView*>("treeView");
        ASSERT_NE(files, nullptr);
        // Qt reads the folder in the background, so the list starts out empty. Without a row there
        // would be no texts to measure.
        ASSERT_TRUE(QTest::qWaitFor([&] { return files->model()->rowCount(files->rootIndex()) > 0; }, 10000));
        QHeaderView* header = files->header();
        QModelIndex row = files->model()->index(0, 0, files->rootIndex());
        // Each column must be at least as wide as the size hint of its cell in the first row.
        for (int column = 0; column < header->count(); ++column)
            EXPECT_GE(header->sectionSize(column), files->sizeHintForIndex(row.siblingAtColumn(column)).width())
                << "column " << column << ": " << files->model()->data(row.siblingAtColumn(column)).toString().toStdString();
        // The sheet must be gone before the next round opens another on the same window.
        QMetaObject::invokeMethod(panel->dialog(), "reject");
    }
}
