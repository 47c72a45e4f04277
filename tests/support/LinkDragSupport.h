#pragma once
// A linking area for the link-drag tests: a view with a knob in it, which is
// its own linking source, and a log of its activations.

#include "Components/TaskLinkingUI/LinkingArea.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Platform/Kit/View.h"

#include <string>
#include <vector>

namespace LinkDragTest {

struct TestArea : LinkingArea, LinkingSource {
    TestArea(std::string name, Kit::View* view, LinkerOutletView* knob, std::vector<std::string>* log,
             bool replaceable = true)
        : name(std::move(name)), view(view), knob(knob), log(log), replaceable(replaceable)
    {
    }
    Kit::View* linkingAreaView() const override { return view; }
    LinkingSource* linkingSource() override { return this; }
    DatabaseWrapper* linkingDatabase() const override { return database; }
    bool isReplaceable() const override { return replaceable; }
    void activateLinkingArea() override { log->push_back("activate " + name); }
    void deactivateLinkingArea() override { log->push_back("deactivate " + name); }
    Kit::View* linkingSourceView() const override { return view; }
    Kit::Rect sourceRect() const override { return knob->convertRectToView(knob->bounds(), view); }

    std::string name;
    Kit::View* view;
    LinkerOutletView* knob;
    std::vector<std::string>* log;
    bool replaceable;
    DatabaseWrapper* database = nullptr;
};

} // namespace LinkDragTest
