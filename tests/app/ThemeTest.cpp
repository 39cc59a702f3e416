/*
 * Checks the colour code against tables of reference values, from the bottom up: single colour
 * conversions, tonal palettes, whole schemes, the properties Theme exposes, and last what QML
 * reads. Most checks are pairs of slots, where Qt Test runs the _data slot first and then the test
 * once per row it added. kRoles ties the layers together: one index into it gives both a role's
 * property name and its field in ColorScheme. Colours are compared as hex text, so a failure
 * prints readable values.
 */
#include "app/theme/Theme.h"

#include "ThemeTestReference.h"
#include "app/QmlEngineSetup.h"
#include "app/theme/Hct.h"
#include "app/theme/TonalPalette.h"

#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSet>
#include <QTest>
#include <memory>

using namespace noravi;

namespace {

// Pairs a property name with a pointer to the matching ColorScheme field, so one loop can read the
// same role from a reference scheme, a computed scheme or a Theme object.
struct Role {
    const char* name;
    QRgb ColorScheme::*member;
};

// Every role, by the name Theme gives it in QML.
const Role kRoles[] = {
    {"primary", &ColorScheme::primary},
    {"onPrimary", &ColorScheme::onPrimary},
    {"primaryContainer", &ColorScheme::primaryContainer},
    {"onPrimaryContainer", &ColorScheme::onPrimaryContainer},
    {"inversePrimary", &ColorScheme::inversePrimary},
    {"primaryFixed", &ColorScheme::primaryFixed},
    {"primaryFixedDim", &ColorScheme::primaryFixedDim},
    {"onPrimaryFixed", &ColorScheme::onPrimaryFixed},
    {"onPrimaryFixedVariant", &ColorScheme::onPrimaryFixedVariant},
    {"secondary", &ColorScheme::secondary},
    {"onSecondary", &ColorScheme::onSecondary},
    {"secondaryContainer", &ColorScheme::secondaryContainer},
    {"onSecondaryContainer", &ColorScheme::onSecondaryContainer},
    {"secondaryFixed", &ColorScheme::secondaryFixed},
    {"secondaryFixedDim", &ColorScheme::secondaryFixedDim},
    {"onSecondaryFixed", &ColorScheme::onSecondaryFixed},
    {"onSecondaryFixedVariant", &ColorScheme::onSecondaryFixedVariant},
    {"tertiary", &ColorScheme::tertiary},
    {"onTertiary", &ColorScheme::onTertiary},
    {"tertiaryContainer", &ColorScheme::tertiaryContainer},
    {"onTertiaryContainer", &ColorScheme::onTertiaryContainer},
    {"tertiaryFixed", &ColorScheme::tertiaryFixed},
    {"tertiaryFixedDim", &ColorScheme::tertiaryFixedDim},
    {"onTertiaryFixed", &ColorScheme::onTertiaryFixed},
    {"onTertiaryFixedVariant", &ColorScheme::onTertiaryFixedVariant},
    {"error", &ColorScheme::error},
    {"onError", &ColorScheme::onError},
    {"errorContainer", &ColorScheme::errorContainer},
    {"onErrorContainer", &ColorScheme::onErrorContainer},
    {"surface", &ColorScheme::surface},
    {"onSurface", &ColorScheme::onSurface},
    {"surfaceVariant", &ColorScheme::surfaceVariant},
    {"onSurfaceVariant", &ColorScheme::onSurfaceVariant},
    {"surfaceDim", &ColorScheme::surfaceDim},
    {"surfaceBright", &ColorScheme::surfaceBright},
    {"surfaceContainerLowest", &ColorScheme::surfaceContainerLowest},
    {"surfaceContainerLow", &ColorScheme::surfaceContainerLow},
    {"surfaceContainer", &ColorScheme::surfaceContainer},
    {"surfaceContainerHigh", &ColorScheme::surfaceContainerHigh},
    {"surfaceContainerHighest", &ColorScheme::surfaceContainerHighest},
    {"inverseSurface", &ColorScheme::inverseSurface},
    {"inverseOnSurface", &ColorScheme::inverseOnSurface},
    {"outline", &ColorScheme::outline},
    {"outlineVariant", &ColorScheme::outlineVariant},
    {"shadow", &ColorScheme::shadow},
    {"scrim", &ColorScheme::scrim},
    {"surfaceTint", &ColorScheme::surfaceTint},
};

// Pads to eight digits so that the alpha shows even when it is zero. toUpper also turns the prefix
// into "0X", which the last replacement puts back, giving for example 0xFF0D745F.
QString hex(QRgb argb) {
    return QStringLiteral("0x%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper().replace("0X", "0x");
}

// Looks up the scheme computed for the seed Theme uses. If the reference table has no entry for
// it, qFatal ends the whole run, because the tests that call this would have nothing to compare
// with. The reference returned points into the table itself.
const ColorScheme& accentReference() {
    for (const auto& entry : reference::kSchemes) {
        if (entry.seed == Theme::kSeed) {
            return entry.scheme;
        }
    }
    qFatal("no reference scheme for the accent seed");
}

} // namespace

class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    void appearanceOfSrgbColours_data() {
        // Column names and types must match the QFETCH lines of the test slot, which look the
        // values up by name.
        QTest::addColumn<QRgb>("argb");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        for (const auto& a : reference::kAppearances) {
            // The row is named after its colour, so a failing row says which one it was.
            QTest::addRow("%s", qPrintable(hex(a.argb))) << a.argb << a.hue << a.chroma << a.tone;
        }
    }

    // The reverse direction must land on the same 8-bit colour, or every role drifts.
    void appearanceOfSrgbColours() {
        QFETCH(QRgb, argb);
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, tone);
        const Hct hct = Hct::fromArgb(argb);
        // The math libraries differ in the last bits; anything past 1e-9 is a real difference.
        QVERIFY2(qAbs(hct.hue() - hue) < 1e-9, qPrintable(QString::number(hct.hue(), 'g', 17)));
        QVERIFY2(qAbs(hct.chroma() - chroma) < 1e-9, qPrintable(QString::number(hct.chroma(), 'g', 17)));
        QVERIFY2(qAbs(hct.tone() - tone) < 1e-9, qPrintable(QString::number(hct.tone(), 'g', 17)));
        // Goes back from the computed hue, chroma and tone, not from the table's values, so this
        // checks the round trip. It allows no tolerance, unlike the comparisons above.
        QCOMPARE(hex(Hct::from(hct.hue(), hct.chroma(), hct.tone()).toArgb()), hex(argb));
    }

    void solvingHueChromaTone_data() {
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        QTest::addColumn<QRgb>("argb");
        for (const auto& s : reference::kSolves) {
            // The requested values form the row name, so a failure shows which combination was
            // being solved.
            QTest::addRow("h%g c%g t%g", s.hue, s.chroma, s.tone) << s.hue << s.chroma << s.tone << s.argb;
        }
    }

    void solvingHueChromaTone() {
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, tone);
        QFETCH(QRgb, argb);
        // Checks the way from hue, chroma and tone to a colour on its own, without a conversion
        // from a colour before it.
        QCOMPARE(hex(Hct::from(hue, chroma, tone).toArgb()), hex(argb));
    }

    void paletteTones_data() {
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        QTest::addColumn<QRgb>("argb");
        for (const auto& p : reference::kPaletteTones) {
            QTest::addRow("h%g c%g t%g", p.hue, p.chroma, p.tone) << p.hue << p.chroma << p.tone << p.argb;
        }
    }

    void paletteTones() {
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, tone);
        QFETCH(QRgb, argb);
        // The same kind of comparison through TonalPalette: hue and chroma are fixed when the
        // palette is built, and the tone is asked of it afterwards.
        QCOMPARE(hex(TonalPalette(hue, chroma).tone(tone)), hex(argb));
    }

    void schemeRoles_data() {
        QTest::addColumn<QRgb>("seed");
        // The role travels as an index into kRoles, from which the test slot takes the field
        // pointer again.
        QTest::addColumn<int>("role");
        QTest::addColumn<QRgb>("argb");
        for (const auto& entry : reference::kSchemes) {
            for (int i = 0; i < int(std::size(kRoles)); ++i) {
                // Adds one row for each role of each reference scheme, named by both. In the
                // value, .* binds more loosely than the index and the dot, so it applies the
                // pointer kRoles[i].member to entry.scheme.
                QTest::addRow("%s %s", entry.name, kRoles[i].name)
                    << entry.seed << i << entry.scheme.*kRoles[i].member;
            }
        }
    }

    void schemeRoles() {
        QFETCH(QRgb, seed);
        QFETCH(int, role);
        QFETCH(QRgb, argb);
        // The full scheme is computed again for every row although one field is compared; this way
        // each wrong role fails under its own name.
        const ColorScheme scheme = lightTonalSpotScheme(seed);
        QCOMPARE(hex(scheme.*kRoles[role].member), hex(argb));
    }

    void themeExposesEveryRole_data() {
        QTest::addColumn<int>("role");
        // Rows carry only the index, since the expected colour comes from accentReference in the
        // test itself.
        for (int i = 0; i < int(std::size(kRoles)); ++i) {
            QTest::addRow("%s", kRoles[i].name) << i;
        }
    }

    void themeExposesEveryRole() {
        QFETCH(int, role);
        const Theme theme;
        const QMetaObject* meta = theme.metaObject();
        const int index = meta->indexOfProperty(kRoles[role].name);
        // indexOfProperty gives -1 for an unknown name, so a role that Theme does not declare
        // under this exact name stops here.
        QVERIFY(index >= 0);
        const QMetaProperty property = meta->property(index);
        // It follows the chosen theme; the reference is the light scheme, which a new Theme starts with.
        QVERIFY(property.hasNotifySignal());
        QVERIFY(!property.isWritable());
        // The declared type is checked by itself because value<QColor>() below can also convert
        // from other types, such as a string.
        QCOMPARE(property.metaType(), QMetaType::fromType<QColor>());
        const QRgb expected = accentReference().*kRoles[role].member;
        QCOMPARE(hex(property.read(&theme).value<QColor>().rgba()), hex(expected));
    }

    // A colour property outside the role table would be a role nobody checked against the reference.
    void themeHasNoUncheckedColours() {
        // `theme` is the choice and `roles` the screens' colours by name, checked by ThemeContrastTest.
        QSet<QByteArray> known = {"seed", "background", "theme", "roles"};
        for (const auto& role : kRoles) {
            known.insert(role.name);
        }
        const QMetaObject& meta = Theme::staticMetaObject;
        // Starting at propertyOffset leaves out what Theme inherits, such as objectName from
        // QObject.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty property = meta.property(i);
            QVERIFY2(known.contains(property.name()), property.name());
        }
        // The loop finds properties that are not in the set; equal counts then show that no name
        // in the set is missing from Theme. With the 47 roles and the four names above, that makes
        // 51.
        QCOMPARE(meta.propertyCount() - meta.propertyOffset(), qsizetype(known.size()));
    }

    void themeSeedAndWindowBackground() {
        const Theme theme;
        // The expected colours are written out here instead of being read from Theme::kSeed, so
        // changing the seed or the window background has to be done in this test as well.
        QCOMPARE(hex(theme.property("seed").value<QColor>().rgba()), hex(0xFF0D745F));
        QCOMPARE(hex(theme.property("background").value<QColor>().rgba()), hex(0xFFFDFDFD));
        // Compares the scheme as one value, while themeExposesEveryRole goes through the
        // properties one by one.
        QCOMPARE(theme.scheme(), lightTonalSpotScheme(0xFF0D745F));
    }

    void qmlSeesTheSingleton() {
        QQmlEngine engine;
        // The engine has to be prepared before setData, which compiles the text and needs its
        // imports to resolve.
        prepareQmlEngine(&engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n"
                          "import Noravi.Theme\n"
                          "QtObject {\n"
                          "    property color primary: SchemeColors.primary\n"
                          "    property color surfaceContainerHigh: SchemeColors.surfaceContainerHigh\n"
                          "    property color background: Theme.background\n"
                          "    property color seed: Theme.seed\n"
                          "    property QtObject instance: SchemeColors\n"
                          "}\n",
                          QUrl());
        // create() returns null when the QML does not compile, and errorString then gives the
        // reason. The caller owns the object; being declared after the engine and the component,
        // it is destroyed before them.
        std::unique_ptr<QObject> first(component.create());
        QVERIFY2(first, qPrintable(component.errorString()));
        // A second object from the same component, needed only for the last comparison.
        std::unique_ptr<QObject> second(component.create());
        QVERIFY(second);

        QCOMPARE(hex(first->property("primary").value<QColor>().rgba()), hex(accentReference().primary));
        QCOMPARE(hex(first->property("surfaceContainerHigh").value<QColor>().rgba()),
                 hex(accentReference().surfaceContainerHigh));
        QCOMPARE(hex(first->property("background").value<QColor>().rgba()), hex(0xFFFDFDFD));
        QCOMPARE(hex(first->property("seed").value<QColor>().rgba()), hex(0xFF0D745F));
        auto* instance = first->property("instance").value<QObject*>();
        // Shows that SchemeColors in QML is an instance of the C++ class Theme.
        QVERIFY(qobject_cast<Theme*>(instance));
        // Both objects must hold the same pointer: SchemeColors is shared within the engine and
        // not created again for each user.
        QCOMPARE(second->property("instance").value<QObject*>(), instance);
    }
};

// Creates the application object before any slot runs; the QML engine in qmlSeesTheSingleton
// cannot be constructed without one.
QTEST_MAIN(ThemeTest)
#include "ThemeTest.moc"
