/*
 * Renders the interface components in chosen states onto sheets of captioned pictures, each saved
 * as a PNG in the "interface-kit" test output folder so they can be looked at. Widgets animate on
 * the fixture's `AnimationDriver`, which is driven by a `ManualMainLoop`. `run` advances that fake
 * clock to reach resting, moving or overshooting states, and `GallerySheet::add` takes a picture
 * of the widget at that moment. There are few assertions; each sheet is written out at the end of
 * its test.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualMainLoop.hpp"
#include "Support/TestApplication.hpp"
#include "Support/WidgetEvents.hpp"
#include "Rendering/Canvas/Png.hpp"
#include "UI/Components/BrassPlate.hpp"
#include "UI/Components/Card.hpp"
#include "UI/Components/CounterStepper.hpp"
#include "UI/Components/GelButton.hpp"
#include "UI/Components/IndicatorLamp.hpp"
#include "UI/Components/InsetNumberField.hpp"
#include "UI/Components/MetalKey.hpp"
#include "UI/Components/MetalSegmented.hpp"
#include "UI/Components/Odometer.hpp"
#include "UI/Components/SectionHeading.hpp"
#include "UI/Components/SkeuoSwitch.hpp"
#include "UI/Components/Surfaces.hpp"
#include "UI/Theme/FittedText.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Texture.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {
namespace {

// Pictures and sheets are drawn at twice their size in points, so image sizes are divided by this
// value to get back to points.
constexpr double scale = 2;
// The release spring's travel is lowest this long after letting go of a fully pressed control.
constexpr TimeInterval releaseOvershootTime = 0.173;

/// A sheet of captioned pictures on paper, written as one PNG at 2x.
class GallerySheet {
public:
    // `columns` must be above zero, because `save` divides by it.
    explicit GallerySheet(int columns) : columns_(columns) {}

    // The widget is rendered at the moment of the call, so later changes to it do not alter this
    // picture.
    void add(const QString& caption, QWidget& widget) { cells_.push_back({caption, testing::renderWidget(widget, scale)}); }

    // Every cell takes the size of the largest picture, and is at least 120 points wide. The row
    // count is rounded up: 7 cells in 5 columns make 2 rows. With 120-point cells, 5 columns give
    // a sheet 14 + 5 × 134 = 684 points wide, which is 1368 pixels.
    std::filesystem::path save(const std::string& name) const {
        constexpr double padding = 14;
        constexpr double captionHeight = 16;
        double cellWidth = 120;
        double cellHeight = 0;
        for (const Cell& cell : cells_) {
            cellWidth = std::max(cellWidth, cell.image.width() / scale);
            cellHeight = std::max(cellHeight, cell.image.height() / scale);
        }
        const int rows = (static_cast<int>(cells_.size()) + columns_ - 1) / columns_;
        const QSizeF size(padding + columns_ * (cellWidth + padding), padding + rows * (captionHeight + cellHeight + padding));
        QImage sheet((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        sheet.setDevicePixelRatio(scale);
        {
            QPainter painter(&sheet);
            PaperBackground::paint(painter, QRectF(QPointF(0, 0), size));
            for (std::size_t index = 0; index < cells_.size(); ++index) {
                const int column = static_cast<int>(index) % columns_;
                const int row = static_cast<int>(index) / columns_;
                const QPointF origin(padding + column * (cellWidth + padding), padding + row * (captionHeight + cellHeight + padding));
                // Each caption takes a band 12 points high above its picture, and the picture is
                // drawn 16 points below the top of its cell.
                drawLine(painter, QRectF(origin, QSizeF(cellWidth, captionHeight - 4)), Qt::AlignLeft,
                         {cells_[index].caption, Typeface::label(10, QFont::Normal), Palette::inkFaint, std::nullopt, 0.7});
                painter.drawImage(origin + QPointF(0, captionHeight), cells_[index].image);
            }
        }
        const auto path = testing::testOutputFolder("interface-kit") / (name + ".png");
        sheet.save(QString::fromStdString(path.string()));
        return path;
    }

private:
    struct Cell {
        QString caption;
        QImage image;
    };
    int columns_;
    std::vector<Cell> cells_;
};

// `run` advances the fake clock by the given number of seconds. `sized` resizes a widget to its
// size hint and returns the same widget, so a call can be written inline.
class PicturesOfTheInterfaceKit : public testing::WidgetTest {
protected:
    // Lets every spring run for `seconds` of the fake clock, a frame at a time.
    void run(TimeInterval seconds) { loop.advance(seconds); }

    template <typename W>
    W& sized(W& widget) {
        widget.resize(widget.sizeHint());
        return widget;
    }

    ManualMainLoop loop;
    AnimationDriver animations{loop};
};

// `names` is indexed by the texture kind's integer value, so its order must match the order of the
// kinds. The check passes only when `writePng` returns a false value.
TEST_F(PicturesOfTheInterfaceKit, Textures) {
    for (const TextureKind kind : allTextureKinds) {
        static const char* names[] = {"leather", "paper", "card", "walnut", "felt", "brushedMetal"};
        const auto path = testing::testOutputFolder("interface-kit") / ("texture-" + std::string(names[static_cast<int>(kind)]) + ".png");
        const auto image = Texture::render(kind);
        ASSERT_TRUE(image);
        EXPECT_FALSE(writePng(*image, path));
    }
}

// For each tint the sheet shows rest, hover after 0.3 s, pressed after 0.5 s, the release
// overshoot (travel below -0.3), and then the settled button disabled with the pointer still over
// it. The squeezed button gets 120 points, which is narrower than its long label needs.
TEST_F(PicturesOfTheInterfaceKit, GelButtons) {
    GallerySheet sheet(5);
    for (const auto tint : {GelButtonStyle::Tint::red, GelButtonStyle::Tint::graphite, GelButtonStyle::Tint::green,
                            GelButtonStyle::Tint::brass}) {
        GelButton button(animations, QStringLiteral("Empty Trash"), {tint, false});
        sized(button);
        sheet.add(QStringLiteral("rest"), button);
        testing::enterWidget(button, button.capFrame().center());
        run(0.3);
        sheet.add(QStringLiteral("hover"), button);
        testing::pressMouse(button, button.capFrame().center());
        run(0.5);
        sheet.add(QStringLiteral("pressed"), button);
        testing::releaseMouse(button, button.capFrame().center());
        run(releaseOvershootTime);
        EXPECT_LT(button.travel(), -0.3);
        sheet.add(QStringLiteral("release overshoot"), button);
        run(2);
        button.setEnabled(false);
        sheet.add(QStringLiteral("disabled, hovered"), button);
    }
    GelButton compact(animations, QStringLiteral("Pause"), {GelButtonStyle::Tint::graphite, true});
    sheet.add(QStringLiteral("compact"), sized(compact));
    GelButton squeezed(animations, QStringLiteral("A label far too long for its button"), {GelButtonStyle::Tint::red, true});
    squeezed.resize(120, squeezed.sizeHint().height());
    sheet.add(QStringLiteral("long label"), squeezed);
    sheet.save("gel-buttons");
}

// The lamp, switch and key states are taken part-way through their animations: the lamp 0.2 s into
// fading off, the switch 0.08 s into sliding on, and the key at its release overshoot. The held
// switch is never released. The stepper is added without resizing.
TEST_F(PicturesOfTheInterfaceKit, LampsSwitchesAndKeys) {
    GallerySheet sheet(6);
    for (const auto glow : {IndicatorLamp::Glow::off, IndicatorLamp::Glow::green, IndicatorLamp::Glow::amber,
                            IndicatorLamp::Glow::red}) {
        IndicatorLamp lamp(animations, glow, 14);
        sheet.add(QStringLiteral("lamp"), sized(lamp));
    }
    IndicatorLamp fading(animations, IndicatorLamp::Glow::green, 14);
    fading.setGlow(IndicatorLamp::Glow::off);
    run(0.2);
    sheet.add(QStringLiteral("lamp fading off"), sized(fading));
    IndicatorLamp small(animations, IndicatorLamp::Glow::red, 8);
    sheet.add(QStringLiteral("lamp 8"), sized(small));

    SkeuoSwitch off(animations, false);
    sheet.add(QStringLiteral("switch off"), sized(off));
    SkeuoSwitch on(animations, true);
    sheet.add(QStringLiteral("switch on"), sized(on));
    testing::pressMouse(on, on.trackFrame().center());
    run(0.4);
    sheet.add(QStringLiteral("switch held"), on);
    SkeuoSwitch sliding(animations, false);
    sized(sliding).setOn(true);
    run(0.08);
    sheet.add(QStringLiteral("switch sliding"), sliding);
    SkeuoSwitch disabled(animations, true);
    sized(disabled).setEnabled(false);
    sheet.add(QStringLiteral("switch disabled"), disabled);

    MetalKey key(animations, [](QPainter& painter, const QRectF& frame) { SignGlyph{true}.paint(painter, frame.center()); });
    sheet.add(QStringLiteral("key"), sized(key));
    testing::pressMouse(key, key.keyFrame().center());
    run(0.5);
    sheet.add(QStringLiteral("key pressed"), key);
    testing::releaseMouse(key, key.keyFrame().center());
    run(releaseOvershootTime);
    sheet.add(QStringLiteral("key overshoot"), key);
    run(2);
    key.setEnabled(false);
    sheet.add(QStringLiteral("key disabled"), key);

    CounterStepper stepper(animations, 7, false, true);
    sheet.add(QStringLiteral("stepper at its lowest"), stepper);
    Odometer odometer(animations, 19, 2);
    sized(odometer).setValue(20);
    run(0.08);
    // The picture is taken 0.08 s into the change from 19 to 20, while both drums are still
    // rolling.
    sheet.add(QStringLiteral("odometer 19 to 20"), odometer);
    Odometer wide(animations, 1234567, 7);
    sheet.add(QStringLiteral("odometer 7 drums"), sized(wide));
    sheet.save("lamps-switches-keys");
}

// The selector is shown at rest, 0.07 s into a change of selection, and with its middle segment
// held down. A selection of -1 leaves no segment chosen. The number field is added without
// resizing.
TEST_F(PicturesOfTheInterfaceKit, SelectorsAndFields) {
    GallerySheet sheet(2);
    const QStringList sizes{QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")};
    MetalSegmented selector(animations, sizes, 0);
    sheet.add(QStringLiteral("selector"), sized(selector));
    selector.setSelection(2);
    run(0.07);
    sheet.add(QStringLiteral("selector mid-change"), selector);
    run(2);
    testing::pressMouse(selector, selector.segmentFrame(1).center());
    run(0.4);
    sheet.add(QStringLiteral("selector pressed"), selector);
    MetalSegmented compact(animations, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 1, true);
    sheet.add(QStringLiteral("compact"), sized(compact));
    MetalSegmented none(animations, sizes, -1);
    sheet.add(QStringLiteral("no selection"), sized(none));

    InsetNumberField field(500, {1, 100000});
    sheet.add(QStringLiteral("number field"), field);
    sheet.save("selectors-fields");
}

// Each label is plain text and is handed to `setContent`. The lit plate takes its height from the
// unlit plate's size hint and has no content. The heading's height comes from
// `heightForWidth(300)`.
TEST_F(PicturesOfTheInterfaceKit, Surfaces) {
    GallerySheet sheet(2);
    LeatherPanel leather(6, 12);
    leather.resize(300, 120);
    sheet.add(QStringLiteral("leather panel"), leather);
    WalnutPanel walnut;
    walnut.resize(300, 120);
    sheet.add(QStringLiteral("walnut panel"), walnut);

    Card card;
    auto* text = new QLabel(QStringLiteral("Card content, padded 12"));
    text->setTextFormat(Qt::PlainText);
    card.setContent(text);
    card.resize(card.sizeHint().expandedTo(QSize(300, 0)));
    sheet.add(QStringLiteral("card"), card);

    BrassPlate unlit(animations, false);
    auto* plateText = new QLabel(QStringLiteral("SPRAY"));
    plateText->setTextFormat(Qt::PlainText);
    unlit.setContent(plateText);
    unlit.resize(160, unlit.sizeHint().height());
    sheet.add(QStringLiteral("brass plate"), unlit);
    BrassPlate lit(animations, true);
    lit.resize(160, unlit.sizeHint().height());
    sheet.add(QStringLiteral("brass plate lit"), lit);

    SectionHeading heading(QStringLiteral("Guests"), QStringLiteral("Which insects may visit, how many of each, and at what size. They arrive when a rule is met."));
    heading.resize(300, heading.heightForWidth(300));
    sheet.add(QStringLiteral("section heading"), heading);
    QWidget grooves;
    grooves.resize(300, 30);
    // Having `grooves` as its parent places the divider inside that widget, so it is drawn as part
    // of it, 2 points high at y = 6.
    auto* light = new GrooveDivider(false, &grooves);
    light->setGeometry(0, 6, 300, 2);
    sheet.add(QStringLiteral("groove"), grooves);
    ScrewHead screw(12, 30);
    sheet.add(QStringLiteral("screw"), screw);
    sheet.save("surfaces");
}

} // namespace
} // namespace grubin
