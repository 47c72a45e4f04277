#pragma once
// Records each change notification of a container as the flags it reads
// inside the delivery ("count content order sections", "-" for none), and
// each change-observing post as "quiet".

#include "Foundation/Container.h"
#include "Foundation/IChangeObserving.h"
#include "support/ObjectDatabase.h"

#include <string>
#include <vector>

namespace QuilloryTest {

class ChangeRecorder {
public:
    explicit ChangeRecorder(ZFoundation::Container* container) : _container(container)
    {
        _change = DatabaseTest::onNotification(container->changeNotification(), [this] { record(); });
        if (ZFoundation::IChangeObserving* observing = container->changeObserving())
            _quiet = DatabaseTest::onNotification(observing->changeNotification(), [this] { log.push_back("quiet"); });
    }
    static std::string flagsOf(ZFoundation::Container* c)
    {
        std::string out;
        auto add = [&out](bool on, const char* name) {
            if (on)
                out += (out.empty() ? "" : " ") + std::string(name);
        };
        add(c->objectCountDidChange(), "count");
        add(c->objectContentDidChange(), "content");
        add(c->objectOrderDidChange(), "order");
        add(c->sectioningDidChange(), "sections");
        return out.empty() ? "-" : out;
    }
    // The entries since the last call, joined by ", ".
    std::string take()
    {
        std::string out;
        for (const auto& entry : log)
            out += (out.empty() ? "" : ", ") + entry;
        log.clear();
        return out;
    }
    std::vector<std::string> log;

private:
    void record() { log.push_back(flagsOf(_container)); }
    ZFoundation::Container* _container;
    ZFoundation::ObjPtr<DatabaseTest::NotificationHook> _change, _quiet;
};

} // namespace QuilloryTest
