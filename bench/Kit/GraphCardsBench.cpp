// 1,000 task cards: each title measured for the card's size and each card
// (box with shadow, check box, title, plus button) drawn through the view
// painter, beside a plain QPainter loop that measures the same titles with
// Qt's font metrics and draws the same rounded rectangles, circles and
// texts. Both paint onto one image, card after card.
#include "BenchOffscreen.h"
#include "Components/GraphView/GraphVertexSizing.h"
#include "Components/GraphView/GraphVertexViewController.h"
#include "Components/GraphView/GraphViewConstants.h"
#include "Components/MainWindow/AppearanceManager.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/ViewPainter.h"

#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kCards = 1000;
constexpr int kCanvas = 600;

std::u16string cardBenchTitle(int i)
{
    static const char* words[] = {"Plan", "the", "garden", "party", "and", "invite", "all", "the", "neighbours", "early"};
    std::string text;
    for (int w = 0; w <= i % 14; ++w)
        text += std::string(words[(i + w) % 10]) + " ";
    text += std::to_string(i);
    return std::u16string(text.begin(), text.end());
}

struct CardBenchScene {
    std::vector<std::u16string> titles;
    std::vector<ZFoundation::ObjPtr<GraphVertexViewController>> cards;
    CardBenchScene()
    {
        Kit::Application::shared();
        for (int i = 0; i < kCards; ++i) {
            titles.push_back(cardBenchTitle(i));
            auto card = ZFoundation::adopt(new GraphVertexViewController());
            card->view();
            card->titleLabel()->setFont(GraphViewConstants::titleFont());
            card->titleLabel()->setString(titles.back());
            card->checkBox()->setIsComplete(i % 3 == 0);
            if (i % 7 == 0)
                card->setSelected(true);
            cards.push_back(card);
        }
    }
};

CardBenchScene& cardBenchScene()
{
    static CardBenchScene scene;
    return scene;
}

Kit::Point cardBenchOrigin(int i) { return {double((i % 2) * 300), double((i / 2) % 8) * 70}; }

void BM_GraphCardsMeasureAndDraw1000(benchmark::State& state)
{
    CardBenchScene& scene = cardBenchScene();
    QImage image(kCanvas, kCanvas, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < kCards; ++i) {
            Kit::AttributedString title = AppearanceManager::attributedTitle(
                scene.titles[size_t(i)], scene.titles[size_t(i)], false, false, GraphViewConstants::titleFontSize);
            Kit::Size size = GraphVertexSizing::sizeForTitle(title);
            Kit::View* card = scene.cards[size_t(i)]->view();
            card->setFrame(GraphVertexViewController::viewFrameForLayoutFrame({cardBenchOrigin(i), size}));
            // The canvas is flipped: its y grows downward, as the device's does.
            Kit::ViewPainter(painter, nullptr).paint(card, QTransform(), image.rect(), image.rect());
        }
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_GraphCardsMeasureAndDraw1000)->Unit(benchmark::kMillisecond);

// Baseline: the same titles measured with font metrics at the same width,
// and the card's rounded box, its outline, the check box circle and the
// wrapped title drawn straight onto the image.
void BM_PlainPainterCards1000(benchmark::State& state)
{
    CardBenchScene& scene = cardBenchScene();
    QFont font = GraphViewConstants::titleFont().qFont();
    QImage image(kCanvas, kCanvas, QImage::Format_ARGB32_Premultiplied);
    const double width = GraphVertexSizing::titleWidth();
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font);
        QFontMetricsF metrics(font);
        for (int i = 0; i < kCards; ++i) {
            QString text = QString::fromStdU16String(scene.titles[size_t(i)]);
            QRectF measured = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text);
            double height = std::round(measured.height()) + 33;
            Kit::Point at = cardBenchOrigin(i);
            QRectF box(at.x, at.y, 260, height);
            QPainterPath shape;
            shape.addRoundedRect(box, 6, 6);
            painter.fillPath(shape.translated(0, 2), QColor(0, 0, 0, 19));
            painter.fillPath(shape, QColor(255, 255, 255));
            if (i % 7 == 0)
                painter.strokePath(shape, QPen(QColor(40, 120, 230), 2));
            painter.setPen(QPen(QColor(150, 150, 150), 1));
            painter.drawEllipse(QRectF(at.x + 14, at.y + 17, 16, 16));
            painter.setPen(QColor(20, 20, 20));
            painter.drawText(QRectF(at.x + 38, at.y + 16, width, height - 32), Qt::TextWordWrap, text);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_PlainPainterCards1000)->Unit(benchmark::kMillisecond);

} // namespace
