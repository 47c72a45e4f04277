#pragma once
// What shows model objects and can be asked to show and select one.

class ModelObjectWrapper;

class SelectionConsumer {
public:
    virtual ~SelectionConsumer() = default;
    // True when the object is now shown and selected.
    virtual bool reveal(ModelObjectWrapper* object) = 0;
};
