#pragma once
// Doubles for running commands headless: an alert presenter that answers
// from a script (or leaves the sheet open until the test answers), a
// command context that notes what it is asked, a desktop opener that keeps
// the addresses, and an analytics recorder. They write to the note log.

#include "Actions/Action.h"
#include "Controls/Analytics/AnalyticsEvents.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/ObjectWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Kit/Alert.h"
#include "Platform/Kit/Window.h"
#include "Platform/Kit/Workspace.h"
#include "support/NoteLog.h"

#include <deque>
#include <string>
#include <vector>

namespace ActionTest {

inline std::string utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

class ScriptedAlertPresenter : public Kit::AlertPresenter {
public:
    ScriptedAlertPresenter() { Kit::setAlertPresenter(this); }
    // Sheets a test leaves open are dismissed, as the second button would,
    // so that they let go of themselves.
    ~ScriptedAlertPresenter() override
    {
        for (auto& s : shown)
            if (s.alert->isShown())
                s.alert->finishSheet(Kit::AlertSecondButtonReturn);
        Kit::setAlertPresenter(nullptr);
    }

    struct Shown {
        ZFoundation::ObjPtr<Kit::Alert> alert;
        Kit::Alert* over;
        bool modal;
    };

    // Answers given, in order, as soon as an alert shows; with none left a
    // sheet stays open and a modal alert is cancelled.
    std::deque<long> script;
    std::vector<Shown> shown;

    void presentSheet(Kit::Alert* alert, Kit::Window*, Kit::Alert* over) override
    {
        shown.push_back({alert, over, false});
        QuilloryTest::note("sheet " + utf8(alert->messageText()));
        if (!script.empty()) {
            long answer = script.front();
            script.pop_front();
            alert->finishSheet(answer);
        }
    }
    long runModal(Kit::Alert* alert) override
    {
        shown.push_back({alert, nullptr, true});
        QuilloryTest::note("modal " + utf8(alert->messageText()));
        long answer = script.empty() ? Kit::AlertSecondButtonReturn : script.front();
        if (!script.empty())
            script.pop_front();
        return answer;
    }

    // Answers the newest sheet still open.
    void answer(long response)
    {
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (it->alert->isShown()) {
                it->alert->finishSheet(response);
                return;
            }
    }
    size_t openSheets() const
    {
        size_t n = 0;
        for (auto& s : shown)
            n += s.alert->isShown();
        return n;
    }
    Kit::Alert* last() const { return shown.empty() ? nullptr : shown.back().alert.get(); }
};

class RecordingContext : public ActionContext {
public:
    RecordingContext(DatabaseWrapper* database, Kit::Window* window) : _database(database), _window(window) {}

    bool editingEnds = true;
    ZFoundation::ObjPtr<ObjectWrapper> revealed;
    ZFoundation::ObjPtr<ObjectWrapper> selected;
    ZFoundation::ObjPtr<ObjectWrapper> editing;

    DatabaseWrapper* database() const override { return _database; }
    bool endEditing() override
    {
        QuilloryTest::note(editingEnds ? "end editing" : "editing refused");
        return editingEnds;
    }
    bool reveal(ModelObjectWrapper* object) override
    {
        revealed = object;
        QuilloryTest::note(std::string("reveal ") + (object ? object->className() : "nothing"));
        return true;
    }
    bool select(ModelObjectWrapper* object) override
    {
        selected = object;
        QuilloryTest::note(std::string("select ") + (object ? object->className() : "nothing"));
        return true;
    }
    void editNewTask(TaskWrapper* task) override
    {
        editing = task;
        QuilloryTest::note("edit new task");
    }
    void selectActualItem() override { QuilloryTest::note("select Actual"); }
    Kit::Window* windowForSheet() const override { return _window; }

private:
    DatabaseWrapper* _database;
    Kit::Window* _window;
};

class RecordingOpener : public Kit::URLOpener {
public:
    RecordingOpener() { Kit::Workspace::shared().setURLOpener(this); }
    ~RecordingOpener() override { Kit::Workspace::shared().setURLOpener(nullptr); }
    std::vector<std::string> opened;
    bool openURL(const std::string& url) override
    {
        opened.push_back(url);
        QuilloryTest::note("open " + url);
        return true;
    }
};

class RecordingAnalytics : public AnalyticsEventRecorder {
public:
    RecordingAnalytics() { setAnalyticsEventRecorder(this); }
    ~RecordingAnalytics() override { setAnalyticsEventRecorder(nullptr); }
    std::vector<std::string> events;
    void logEvent(const std::string& category, const std::string& action, const std::string& label,
                  const std::optional<std::string>&) override
    {
        std::string entry = category + "/" + action + (label.empty() ? "" : "/" + label);
        events.push_back(entry);
        QuilloryTest::note("event " + entry);
    }
    // Timings by "category/variable", with their milliseconds.
    std::vector<std::pair<std::string, int64_t>> timings;
    void logTiming(const std::string& category, const std::string& variable, int64_t milliseconds) override
    {
        timings.emplace_back(category + "/" + variable, milliseconds);
        QuilloryTest::note("timing " + category + "/" + variable);
    }
    // Screen views as "screen" when shown and "-screen" when ended.
    std::vector<std::string> screens;
    void logScreenView(const std::string& screen) override { screens.push_back(screen); }
    void endScreenView() override { screens.push_back("-" + (screens.empty() ? std::string() : screens.back())); }
};

} // namespace ActionTest
