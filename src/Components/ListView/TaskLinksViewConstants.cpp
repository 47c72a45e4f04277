/*
 * Takes the link colour from the task list's constants, so both change together.
 */
#include "Components/ListView/TaskLinksViewConstants.h"

#include "Components/MainWindow/TaskListViewConstants.h"

const Kit::Color& TaskLinksViewConstants::lineColor() { return TaskListViewConstants::separatorColor(); }
