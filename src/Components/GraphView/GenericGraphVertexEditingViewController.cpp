/*
 * Holds the editor's task and sidebar node and gives plain versions of its transitions: each runs
 * its completion before returning, and collapse() first calls the virtual collapseImmediately().
 */
#include "Components/GraphView/GenericGraphVertexEditingViewController.h"

ZF_DEFINE_CLASS(GenericGraphVertexEditingViewController, GenericViewController)

void GenericGraphVertexEditingViewController::configure(TaskWrapper* task, SidebarStructureNode* source)
{
    _task = task;
    _source = source;
}

void GenericGraphVertexEditingViewController::expand(std::function<void()> completion)
{
    if (completion)
        completion();
}

void GenericGraphVertexEditingViewController::collapse(bool, std::function<void()> completion)
{
    collapseImmediately();
    if (completion)
        completion();
}
