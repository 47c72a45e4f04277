#pragma once
// Keeps the selections of the views that show the same tasks in step: a
// view reports its own selection to the synchronizer, which tells every
// other registered observer to select the same object.

class ModelObjectWrapper;

class SelectionObserver {
public:
    virtual ~SelectionObserver() = default;
    virtual void selectionDidChange(ModelObjectWrapper* object) = 0;
    virtual void selectionDidClear() = 0;
};

class SelectionSynchronizer {
public:
    virtual ~SelectionSynchronizer() = default;
    virtual void registerObserver(SelectionObserver* observer) = 0;
    virtual void unregisterObserver(SelectionObserver* observer) = 0;
    // The sender is never told of its own report.
    virtual void selectionDidChange(ModelObjectWrapper* object, SelectionObserver* sender) = 0;
    virtual void selectionDidClear(SelectionObserver* sender) = 0;
};
