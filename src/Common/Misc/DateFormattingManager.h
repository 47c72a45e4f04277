#pragma once
// The one formatter with which rows show dates (a complete task's
// completion date, else an incomplete task's due date): the medium date
// style and the short time style, in the user's locale and the system's
// time zone. Made on first use and kept; main thread only.

#include "Platform/Core/DateFormatter.h"

class DateFormattingManager {
public:
    DateFormattingManager() = delete;

    static const Platform::DateFormatter& sharedFormatter();
};
