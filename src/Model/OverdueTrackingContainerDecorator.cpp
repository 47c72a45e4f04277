/*
 * Wraps a container of task rows and adds the changes that passing time alone causes. Construction
 * scans the rows, arms a one-shot timer, and subscribes to day changes and, where the decorated
 * container offers it, to its change-observing notification. The timer and day changes post a
 * tick. Notices from the decorated container go through the schedule first, which either updates
 * its answer from the commit or returns false, and then the rows are scanned again.
 */
#include "Model/OverdueTrackingContainerDecorator.h"

#include "Foundation/DateUtilities.h"
#include "Foundation/Timer.h"
#include "Foundation/IChangeObserving.h"
#include "Graph/DBObjectsContainer.h"
#include "Graph/VertexDBData.h"
#include "Model/CircleTasksContainer.h"
#include "Model/Task.h"
#include "Model/TaskPool.h"

ZF_DEFINE_CLASS(OverdueTrackingContainerDecorator, ZFoundation::ContainerDecorator)

OverdueTrackingContainerDecorator::OverdueTrackingContainerDecorator(ZFoundation::Container* decorated)
    : ContainerDecorator(decorated)
{
    scheduleOverdueTimer();
    ZFoundation::DateUtilities::shared()
        ->dayChangeNotification()
        ->addObserver<&OverdueTrackingContainerDecorator::dayDidChange>(this, this);
    if (ZFoundation::IChangeObserving* commits = decorated ? decorated->changeObserving() : nullptr) {
        commits->changeNotification()->addObserver<&OverdueTrackingContainerDecorator::decoratedRowsStayed>(this, this);
        _observingCommits = true;
    }
}

OverdueTrackingContainerDecorator::~OverdueTrackingContainerDecorator() = default;

void OverdueTrackingContainerDecorator::free()
{
    // The timer and both notifications refer to this object, so they are let go before the base
    // class frees, while decorated() can still be asked for its notification.
    _overdueTimer.reset();
    ZFoundation::DateUtilities::shared()->dayChangeNotification()->removeObserver(this);
    if (_observingCommits)
        if (ZFoundation::IChangeObserving* commits = decorated() ? decorated()->changeObserving() : nullptr)
            commits->changeNotification()->removeObserver(this);
    _observingCommits = false;
    ContainerDecorator::free();
}

void OverdueTrackingContainerDecorator::scheduleOverdueTimer()
{
    _overdueTimer.reset();
    if (decorated())
        arm(_schedule.scan(this));
}

void OverdueTrackingContainerDecorator::arm(std::optional<double> interval)
{
    _overdueTimer.reset();
    // For a due date 30 seconds ahead the interval is 31, so the date has passed when the timer
    // fires.
    if (interval)
        _overdueTimer = std::make_unique<ZFoundation::Timer>(
            this, &OverdueTrackingContainerDecorator::overdueTimerFired, false, *interval);
}

bool OverdueTrackingContainerDecorator::objectContentDidChange()
{
    return _ticking || ContainerDecorator::objectContentDidChange();
}

void OverdueTrackingContainerDecorator::postTick()
{
    // Raised only around the post: observers asking objectContentDidChange() meanwhile get true,
    // and the handlers below post nothing further while it is set.
    _ticking = true;
    postOwnChange();
    _ticking = false;
}

void OverdueTrackingContainerDecorator::overdueTimerFired(ZFoundation::Timer*)
{
    ZFoundation::ObjPtr<ZFoundation::Object> keep(this); // an observer may drop the last reference
    postTick();
    // Runs after the observers, which is why `keep` must last to the end. The scan takes only
    // dates later than now, so the one that just passed is not armed again.
    scheduleOverdueTimer();
}

void OverdueTrackingContainerDecorator::dayDidChange(ZFoundation::Notification*, void*)
{
    ZFoundation::ObjPtr<ZFoundation::Object> keep(this);
    scheduleOverdueTimer();
    // The timer is renewed in any case, but a day change arriving during a tick posts no second
    // one.
    if (!_ticking)
        postTick();
}

void OverdueTrackingContainerDecorator::decoratedContainerDidChange(ZFoundation::Notification*, void*)
{
    // A commit's own changes tell where the earliest due date went; the
    // armed timer stays when it did not move.
    bool moved = false;
    // A decorated container of another type makes the cast null; follow then returns false and the
    // rows are scanned.
    if (!_schedule.follow(dynamic_cast<ZDatabase::DBObjectsContainer*>(decorated()), moved))
        scheduleOverdueTimer();
    else if (moved)
        arm(_schedule.interval());
    if (!_ticking)
        passOnDecoratedChange();
}

void OverdueTrackingContainerDecorator::decoratedRowsStayed(ZFoundation::Notification*, void*)
{
    // Dates move without a row of the container changing: through links to
    // tasks outside it, and with those tasks' dates.
    ZDatabase::Database* database = nullptr;
    // For an unloaded or other kind of container the database stays null, which makes followTasks
    // return false and leads to a scan.
    if (auto* rows = dynamic_cast<ZDatabase::DBObjectsContainer*>(decorated()))
        database = rows->isLoaded() ? rows->database() : nullptr;
    else if (auto* cycles = dynamic_cast<CircleTasksContainer*>(decorated()))
        database = cycles->taskPool() ? cycles->taskPool()->database() : nullptr;
    // Lets a reopened task bring the date forward only if it is a row here: armed for 500, one due
    // at 400 moves the answer to 400 when found and leaves it at 500 otherwise.
    auto among = [this](const Task* task) { return decorated()->indexOfObject(task->row()) >= 0; };
    bool moved = false;
    // Both lists are empty because no row left or came; only dates and completions are followed.
    if (!_schedule.followTasks(database, {}, {}, among, moved))
        scheduleOverdueTimer();
    else if (moved)
        arm(_schedule.interval());
}
