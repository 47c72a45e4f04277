/*
 * Keeps the formatter in a function-local static, so every call returns the same object.
 */
#include "Common/Misc/DateFormattingManager.h"

const Platform::DateFormatter& DateFormattingManager::sharedFormatter()
{
    static const Platform::DateFormatter formatter(Platform::DateStyle::Medium, Platform::DateStyle::Short);
    return formatter;
}
