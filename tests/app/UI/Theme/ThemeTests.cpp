/*
 * Checks theme typography and shapes. Serif faces are chosen by interface language, and the
 * bundled faces resolve and size in points. Typeface reads the language in force at each call. It
 * also checks the light and dark engraved shadows, corner radii of pills and rounded boxes under
 * insetting, and fitted text that shrinks to a floor before it is cut short. Letter spacing adds a
 * fixed width per character.
 */
#include <gtest/gtest.h>

#include <QFontInfo>

#include <cmath>

#include "Support/Localization/L10n.hpp"
#include "Support/TestApplication.hpp"
#include "UI/Theme/Engraving.hpp"
#include "UI/Theme/FittedText.hpp"
#include "UI/Theme/Palette.hpp"
#include "UI/Theme/Shapes.hpp"
#include "UI/Theme/Typeface.hpp"

namespace grubin {
namespace {

TEST(Typeface, SerifFacesFollowTheInterfaceLanguage) {
    struct Case {
        AppLanguage language;
        const char* family;
        QFont::Weight boldWeight;
    };
    // Each language uses one family for both weights, with a regional family for each Chinese,
    // Japanese and Korean case.
    for (const Case& c : {Case{AppLanguage::english, "Noto Serif", QFont::Bold},
                          Case{AppLanguage::german, "Noto Serif", QFont::Bold},
                          Case{AppLanguage::russian, "Noto Serif", QFont::Bold},
                          Case{AppLanguage::simplifiedChinese, "Noto Serif CJK SC", QFont::Bold},
                          Case{AppLanguage::traditionalChinese, "Noto Serif CJK TC", QFont::Bold},
                          Case{AppLanguage::japanese, "Noto Serif CJK JP", QFont::Bold},
                          // Korean has one face for both weights.
                          Case{AppLanguage::korean, "Noto Serif CJK KR", QFont::Normal}}) {
        const SerifFaces faces = serifFaces(c.language);
        // rawValue names the failing language.
        EXPECT_EQ(faces.bold.family, QString::fromLatin1(c.family)) << rawValue(c.language);
        EXPECT_EQ(faces.regular.family, QString::fromLatin1(c.family));
        EXPECT_EQ(faces.bold.weight, c.boldWeight);
        EXPECT_EQ(faces.regular.weight, QFont::Normal);
    }
}

TEST(Typeface, FacesAreInstalledAndSizedInInterfacePoints) {
    testing::OffscreenApplication application;
    // QFontInfo reports the face actually matched, so an equal family shows the face is installed
    // rather than substituted.
    EXPECT_EQ(QFontInfo(Typeface::title(20)).family(), QStringLiteral("Noto Serif"));
    EXPECT_TRUE(QFontInfo(Typeface::latin(12)).italic());
    EXPECT_EQ(QFontInfo(Typeface::label(12)).family(), QStringLiteral("Noto Sans"));
    EXPECT_EQ(QFontInfo(Typeface::digits(12)).family(), QStringLiteral("DejaVu Sans"));
    // The matched pixel size is whole, so 12.5 points resolves to 12 or 13, within 0.51.
    EXPECT_NEAR(QFontInfo(Typeface::label(12.5)).pixelSize(), 12.5, 0.51);
    for (const AppLanguage language : {AppLanguage::japanese, AppLanguage::korean})
        EXPECT_EQ(QFontInfo(QFont(serifFaces(language).bold.family)).family(), serifFaces(language).bold.family);
}

TEST(Typeface, SerifFacesFollowTheLanguageInForceAtEachCall) {
    testing::OffscreenApplication application;
    // Returning no environment values keeps any process setting from overriding the chosen
    // language.
    const auto noEnvironment = [](const char*) -> std::optional<std::string> { return std::nullopt; };
    L10n::setLanguage(AppLanguage::korean, noEnvironment);
    EXPECT_EQ(Typeface::title(20).families().front(), QStringLiteral("Noto Serif CJK KR"));
    EXPECT_EQ(Typeface::serif(13).families().front(), QStringLiteral("Noto Serif CJK KR"));
    // Korean has a single weight, so title and serif come out equal.
    EXPECT_EQ(Typeface::title(20).weight(), Typeface::serif(20).weight());
    L10n::setLanguage(AppLanguage::japanese, noEnvironment);
    EXPECT_EQ(Typeface::title(20).families().front(), QStringLiteral("Noto Serif CJK JP"));
    // The Latin face stays the Latin italic serif whatever the language.
    EXPECT_EQ(Typeface::latin(12).families().front(), QStringLiteral("Noto Serif"));
    EXPECT_TRUE(Typeface::latin(12).italic());
    // Back to English, so later tests start from the default language.
    L10n::setLanguage(AppLanguage::english, noEnvironment);
    EXPECT_EQ(Typeface::title(20).families().front(), QStringLiteral("Noto Serif"));
}

TEST(Engraved, LightFormIsWhiteOnePointDown) {
    // The default is the light form: white(0.8) one point down. Passing true gives black(0.75) one
    // point up.
    const HardShadow light = engraved();
    EXPECT_EQ(light.color, white(0.8));
    EXPECT_EQ(light.offset, QPointF(0, 1));
    const HardShadow dark = engraved(true);
    EXPECT_EQ(dark.color, black(0.75));
    EXPECT_EQ(dark.offset, QPointF(0, -1));
}

TEST(Pill, CornerRadiusIsHalfTheShorterSide) {
    struct Case {
        Pill pill;
        QRectF frame;
        QRectF outline;
        double radius;
    };
    // The radius is half the shorter side: 16 gives 8 whether the pill is wide or tall. Insets add
    // up, so inset(1).inset(1) matches inset(2): 36 × 12 with radius 6.
    for (const Case& c : {Case{Pill{}, QRectF(0, 0, 40, 16), QRectF(0, 0, 40, 16), 8},
                          Case{Pill{}, QRectF(0, 0, 20, 20), QRectF(0, 0, 20, 20), 10},
                          Case{Pill{}, QRectF(0, 0, 16, 40), QRectF(0, 0, 16, 40), 8},
                          Case{Pill{}.inset(2), QRectF(0, 0, 40, 16), QRectF(2, 2, 36, 12), 6},
                          Case{Pill{}.inset(1).inset(1), QRectF(0, 0, 40, 16), QRectF(2, 2, 36, 12), 6}}) {
        const RoundedBox box = c.pill.box(c.frame);
        EXPECT_EQ(box.rect, c.outline);
        EXPECT_DOUBLE_EQ(box.effectiveRadius(), c.radius);
        EXPECT_EQ(box.path().boundingRect(), c.outline);
    }
}

TEST(RoundedBox, InsetKeepsTheOutlineConcentric) {
    // Insetting by 6 takes 6 off the radius as well, 12 − 6 = 6, so both outlines share centres.
    const RoundedBox stitch = RoundedBox{QRectF(0, 0, 100, 50), 12}.insetBy(6);
    EXPECT_EQ(stitch.rect, QRectF(6, 6, 88, 38));
    EXPECT_DOUBLE_EQ(stitch.radius, 6);
    const RoundedBox tight{QRectF(0, 0, 100, 50), 4};
    // A radius of 4 less 6 clamps to 0, and a NaN radius counts as 0.
    EXPECT_DOUBLE_EQ(tight.insetBy(6).radius, 0);
    const RoundedBox notANumber{QRectF(0, 0, 10, 10), std::nan("")};
    EXPECT_DOUBLE_EQ(notANumber.effectiveRadius(), 0);
}

TEST(FittedText, ShrinksToItsFloorThenCuts) {
    testing::OffscreenApplication application;
    const QFont font = Typeface::label(12.5, QFont::DemiBold);
    const QString label = QStringLiteral("Empty the Trash now");
    const double natural = naturalWidth(label, font);

    // The last argument is the lowest scale allowed. With room to spare the line is left untouched
    // at scale 1.
    const FittedLine roomy = fitLine(label, font, natural + 10, 0.8);
    EXPECT_EQ(roomy.text, label);
    EXPECT_DOUBLE_EQ(roomy.scale, 1);

    // 90% of the natural width still fits above the 0.8 floor, so the whole text shrinks to 0.9.
    const FittedLine shrunk = fitLine(label, font, natural * 0.9, 0.8);
    EXPECT_EQ(shrunk.text, label);
    EXPECT_NEAR(shrunk.scale, 0.9, 1e-9);

    // At half the width the scale stops at 0.8 and the text is cut, ending in an ellipsis, to fit.
    const FittedLine cut = fitLine(label, font, natural * 0.5, 0.8);
    EXPECT_DOUBLE_EQ(cut.scale, 0.8);
    EXPECT_TRUE(cut.text.endsWith(QChar(0x2026)));
    EXPECT_LE(cut.width, natural * 0.5);

    // Zero width leaves nothing, not even the ellipsis.
    EXPECT_TRUE(fitLine(label, font, 0, 0.8).text.isEmpty());
}

TEST(FittedText, KerningAddsToEveryCharacter) {
    testing::OffscreenApplication application;
    const QFont font = Typeface::label(11, QFont::Bold);
    const QString title = QStringLiteral("GUESTS");
    // Six letters at 1.2 each add 7.2. The tolerance of 0.6 allows for rounding of glyph
    // positions.
    EXPECT_NEAR(naturalWidth(title, withKerning(font, 1.2)) - naturalWidth(title, font), 6 * 1.2, 0.6);
}

} // namespace
} // namespace grubin
