#pragma once
// The application's icon building itself once, in 3.72 seconds: the white
// card fades in and tilts, its grid appears, the root task card fades in
// and moves up, two child cards follow, links grow from the root to them,
// check boxes, text lines and a check mark draw themselves, and an orange
// sheet fades in behind the card and swings into place. One painted view:
// every frame evaluates the timeline at the time since the view was made
// and draws the layer tree as it stands then. The last frame stays.

#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/View.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

class QPainter;
class QPainterPath;

class IconAnimationView : public Kit::View {
    ZF_CLASS(IconAnimationView)
public:
    static constexpr double side = 128;
    // Every animation begins this long after the view was made, plus its own offset.
    static constexpr double startDelay = 1.0;
    // When the last animation ends, counted from the view's making.
    static constexpr double totalDuration = 3.722497;

    enum class Curve { Linear, EaseInEaseOut, B1, B2, B3 };
    struct Track {
        const char* layer;
        const char* key;
        std::array<double, 2> from;
        std::array<double, 2> to;
        double offset;
        double duration;
        Curve curve;
    };
    // The tracks, one per animation, in the order they are added.
    static const std::vector<Track>& tracks();
    // The track's value (both components; scalars use the first) `elapsed`
    // seconds after the view was made: the first value until it begins,
    // the second after it ends.
    static std::array<double, 2> valueAt(const Track& track, double elapsed);
    static const Track* track(std::string_view key);
    static std::array<double, 2> valueAt(std::string_view key, double elapsed);

    // 128 by 128 points; starts playing at once.
    IconAnimationView();

    // Seconds since the view was made.
    double elapsed() const;
    bool isFlipped() const override { return true; }
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    // The tree at `elapsed` seconds, in the view's coordinates.
    static void drawFrame(QPainter& painter, double elapsed);

protected:
    ~IconAnimationView() override;

private:
    double _start;
    Platform::RunLoop::TimerID _timer = 0;
};
