#include "BenchMain.h"

#include "engine/StyleCatalogue.h"
#include "ui/common/ImageAssets.h"
#include "ui/generator/HapticCarousel.h"
#include "ui/generator/HapticCarouselDataSource.h"
#include "ui/generator/PatternSelectorCell.h"
#include "ui/generator/ScaledCenterCarouselPaginator.h"
#include "ui/generator/ScaledCenterCarouselPaginatorDelegate.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

// One scroll step of the style carousel: the content offset moves, the layout computes all 18 frames
// afresh, cells scroll in and out of the pool, and the strip is painted (QWidget::repaint, synchronous,
// into the offscreen platform's raster backing store). Budget: 4 ms. Phone: a 360 × 90 strip of
// 50 × 66 cells; tablet: 680 × 120 of 60 × 75; centre × 1.3. Run with QT_SCALE_FACTOR=2 for HiDPI.
// Reference: painting the same strip without moving it.

namespace {

class Styles final : public HapticCarouselDataSource
{
public:
    int numberOfItems(HapticCarousel *) const override { return StyleCatalogue::kCount; }
    PatternSelectorCell *cellForItem(HapticCarousel *carousel, int item) override
    {
        PatternSelectorCell *cell = carousel->dequeueReusableCell(item);
        cell->setPattern(StyleCatalogue::patternAt(item));
        return cell;
    }
};

class Screen final : public ScaledCenterCarouselPaginatorDelegate
{
public:
    void paginatorDidSelectItem(HapticCarousel *, int index) override { selected = index; }
    int selected = 0;
};

// The real style thumbnails are painted: the application's pictures are compiled in.
bool picturesCompiledIn()
{
    for (const Pattern &pattern : StyleCatalogue::allPatterns()) {
        if (!ImageAssets::exists(pattern.resourceName()))
            return false;
    }
    return true;
}

struct Strip
{
    explicit Strip(bool tablet)
    {
        const QSizeF normal = tablet ? QSizeF(60, 75) : QSizeF(50, 66);
        carousel = std::make_unique<HapticCarousel>(normal * 1.3, normal, &window);
        carousel->setDecelerationRate(HapticCarousel::DecelerationRate::fast);
        carousel->setDataSource(&styles);
        paginator = std::make_unique<ScaledCenterCarouselPaginator>(carousel.get(), &screen);
        const QSize size = tablet ? QSize(680, 120) : QSize(360, 90);
        window.setAutoFillBackground(true);
        window.resize(size);
        carousel->resize(size);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }

    QWidget window;
    Styles styles;
    Screen screen;
    std::unique_ptr<HapticCarousel> carousel;
    std::unique_ptr<ScaledCenterCarouselPaginator> paginator;
    bool exposed = false;
};

void BM_CarouselScrollStep(benchmark::State &state)
{
    if (!picturesCompiledIn()) {
        state.SkipWithError("the style pictures are not compiled in");
        return;
    }
    Strip strip(state.range(0) == 1);
    if (!strip.exposed) {
        state.SkipWithError("window not exposed");
        return;
    }
    const qreal end = (StyleCatalogue::kCount - 1) * strip.carousel->carouselLayout().normalCell().width();
    // 7 points a step, back and forth over the whole strip: items pass the centre at every phase.
    qreal x = 0;
    qreal step = 7;
    for (auto _ : state) {
        x += step;
        if (x > end || x < 0) {
            step = -step;
            x += 2 * step;
        }
        strip.carousel->setContentOffset(QPointF(x, 0), false);
        strip.carousel->repaint();
    }
    state.counters["dpr"] = strip.window.devicePixelRatioF();
    state.counters["cells"] = double(strip.carousel->findChildren<PatternSelectorCell *>().size());
}
BENCHMARK(BM_CarouselScrollStep)->ArgName("tablet")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CarouselPaintOnly(benchmark::State &state)
{
    if (!picturesCompiledIn()) {
        state.SkipWithError("the style pictures are not compiled in");
        return;
    }
    Strip strip(state.range(0) == 1);
    if (!strip.exposed) {
        state.SkipWithError("window not exposed");
        return;
    }
    strip.carousel->setContentOffset(QPointF(125, 0), false);
    for (auto _ : state)
        strip.carousel->repaint();
}
BENCHMARK(BM_CarouselPaintOnly)->ArgName("tablet")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

PIXOVERA_WIDGET_BENCHMARK_MAIN()
