#pragma once
// Fixed measures of the list's link lanes.

class TaskLinksViewConstants {
public:
    TaskLinksViewConstants() = delete;

    // The width of the lanes' strip at the trailing side of the list.
    static constexpr double viewWidth = 120;
};
