#pragma once
// What the completion commands need of the box that started them: they set it
// back when the user cancels.

class CheckBoxInterface {
public:
    virtual ~CheckBoxInterface() = default;
    virtual bool isComplete() const = 0;
    virtual void setIsComplete(bool isComplete) = 0;
};
