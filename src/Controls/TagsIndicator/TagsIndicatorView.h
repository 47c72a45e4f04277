#pragma once
// The small view in a task's row that shows the task's tags: up to three
// overlapping dots in the tags' colours, right-aligned. It reads the tags
// of the task it was given each time it draws; whoever shows the task gives
// it again after a change.

#include "Platform/Kit/View.h"

class ContainerWrapper;
class TaskWrapper;

class TagsIndicatorView : public Kit::View {
    ZF_CLASS(TagsIndicatorView)
public:
    static constexpr double dotDiameter = 8;
    // Between the left edges of overlapping dots.
    static constexpr double dotStep = 5;
    static constexpr int maximumDots = 3;

    explicit TagsIndicatorView(const Kit::Rect& frame = {});

    TaskWrapper* task() const { return _task.get(); }
    // The same task again changes nothing; another one redraws.
    void setTask(TaskWrapper* task);
    // The width a row keeps for the indicator.
    static double maximumWidth();
    // The palette indexes of the dots drawn, first to last.
    std::vector<uint32_t> dotColorIndexes() const;

    bool isFlipped() const override { return true; }
    Kit::Size intrinsicContentSize() const override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;

protected:
    ~TagsIndicatorView() override;

private:
    ZFoundation::ObjPtr<TaskWrapper> _task;
    ZFoundation::ObjPtr<ContainerWrapper> _tags;
};
