// Reading KaTeX's MathML into the tree the layout works on.
#include "math/MathmlReader.h"
#include "math/TexToMathml.h"
#include "math/tex/MathmlBuilder.h"
#include "math/tex/NativeTex.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace noravi::math;

namespace {

// Feeds MathML to readMathml and checks the tree or the error that comes back. Hand-written markup
// mostly goes through wrap, which puts it in a span, math and semantics shell with an annotation
// beside it. Trees of the native parser are read twice, once directly and once as the markup
// written from them, and both readings must agree. element, text and nested build such trees by
// hand, corpus supplies real formulas, and describe turns a result into a string to compare or
// print.
QString wrap(const QString& body) {
    return QStringLiteral("<span class=\"katex\"><math xmlns=\"http://www.w3.org/1998/Math/MathML\" "
                          "display=\"block\"><semantics>") +
           body +
           QStringLiteral(
               "<annotation encoding=\"application/x-tex\">x &lt; y</annotation></semantics></math></span>");
}

// The whole tree as one line, so that a difference shows where it is.
QString describe(const ReadResult& result) {
    // A failed read is described by its message, so comparing two descriptions also compares
    // failures, and the missing root is never dereferenced below.
    if (!result.root)
        return QStringLiteral("error: ") + result.error;
    QString out;
    // A lambda cannot name itself while its own type is being deduced, so it receives itself as
    // the first argument.
    const auto walk = [&out](const auto& self, const MathmlNode& node) -> void {
        out += QLatin1String(elementName(node.element));
        // The key is filled in before the value, so a "%1" inside an attribute's value is not
        // taken for a placeholder. Attributes print in the order the node holds them.
        for (const auto& [key, value] : node.attributes)
            out += QStringLiteral(" %1=\"%2\"").arg(int(key)).arg(value);
        // Tests for null, not empty: an empty but non-null text prints as '' and so differs from a
        // node without text.
        if (!node.text.isNull())
            out += QStringLiteral(" '%1'").arg(node.text);
        // Leaves get parentheses too, which keeps siblings, "a()b()", distinct from nesting,
        // "a(b())".
        out += u'(';
        for (const auto& child : node.children)
            self(self, *child);
        out += u')';
    };
    walk(walk, *result.root);
    return out;
}

QStringList corpus() {
    QStringList formulas;
    for (const char* name : {"students.tex", "medical.tex"}) {
        QFile file(qEnvironmentVariable("NORAVI_SOURCE_DIR") + QStringLiteral("/tests/math/corpus/") +
                   QLatin1String(name));
        // A file that does not open adds nothing and raises no error here; the minimum count in
        // readsNativeCorporaAsTheirMarkup is what notices a shortage.
        if (file.open(QIODevice::ReadOnly))
            formulas += QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The macro is pasted to the literal after it at compile time, so the build must define it as
    // a string literal, while NORAVI_SOURCE_DIR is read from the environment at run time.
    QFile screenshots(QStringLiteral(NORAVI_SHARED_MATH_CORPUS "/katex-screenshotter.json"));
    if (screenshots.open(QIODevice::ReadOnly))
        for (const QJsonValue entry : QJsonDocument::fromJson(screenshots.readAll()).array())
            formulas << entry.toObject().value(QStringLiteral("tex")).toString();
    return formulas;
}

// Attribute names are kept as bare pointers, so they must outlive the node; the callers pass
// string literals.
tex::MathmlNode element(const char* type, std::vector<tex::MathmlNode> children,
                        std::vector<std::pair<const char*, QString>> attributes = {}) {
    tex::MathmlNode node = tex::MathmlNode::element(type, std::move(children));
    node.attributes = std::move(attributes);
    return node;
}

tex::MathmlNode text(const QString& characters) {
    return tex::MathmlNode::textNode(characters);
}

// Builds from the inside out: a depth of 2 with "msqrt" gives msqrt(msqrt(mi(x))), so the tree is
// one element deeper than the number passed.
tex::MathmlNode nested(const char* type, int depth) {
    tex::MathmlNode node = element("mi", {text(QStringLiteral("x"))});
    for (int i = 0; i < depth; ++i)
        node = element(type, {std::move(node)});
    return node;
}

} // namespace

// Lets a QTest column hold a tree. The macro has to stand outside any namespace and ahead of the
// first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(tex::MathmlNode)

class MathmlReaderTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared. One whose name ends in _data is not a test:
    // it is called before its namesake to fill the rows.
    void readsKatexOutput();
    void keepsUnicodeSpacesAndTrimsXmlSpaces();
    void mergesRowsAndText();
    void composesKatexTextAccents();
    void acceptsMarkupInsideOperators();
    void refusesBrokenInput_data();
    void refusesBrokenInput();
    void boundsDepthAndSize();
    void readsNativeCorporaAsTheirMarkup();
    void readsNativeTreesAsTheirMarkup_data();
    void readsNativeTreesAsTheirMarkup();
};

void MathmlReaderTest::readsKatexOutput() {
    const ReadResult result = readMathml(
        wrap(QStringLiteral("<mrow><mfrac linethickness=\"0px\"><mi "
                            "mathvariant=\"bold\">a</mi><mn>2</mn></mfrac><mo stretchy=\"false\" "
                            "lspace=\"0.22em\">(</mo><unknownthing><mi>z</mi></unknownthing></mrow>")));
    // On failure this returns from the test, so the dereference below is reached only with a root.
    QVERIFY2(result.root, qPrintable(result.error));
    const MathmlNode& math = *result.root;
    QCOMPARE(math.element, Element::Math);
    QCOMPARE(*math.attribute(Attribute::Display), QStringLiteral("block"));
    // The annotation is gone; semantics is transparent.
    QCOMPARE(math.children.size(), std::size_t(1));
    const MathmlNode& row = *math.children[0];
    QCOMPARE(row.element, Element::Mrow);
    QCOMPARE(row.children.size(), std::size_t(3));
    const MathmlNode& fraction = *row.children[0];
    QCOMPARE(fraction.element, Element::Mfrac);
    QCOMPARE(*fraction.attribute(Attribute::LineThickness), QStringLiteral("0px"));
    QCOMPARE(*fraction.children[0]->attribute(Attribute::MathVariant), QStringLiteral("bold"));
    QCOMPARE(fraction.children[1]->text, QStringLiteral("2"));
    const MathmlNode& paren = *row.children[1];
    // Comparing with an optional that holds false tells an explicit "false" from a missing
    // attribute, which would give an empty optional.
    QCOMPARE(paren.flag(Attribute::Stretchy), std::optional(false));
    QCOMPARE(*paren.attribute(Attribute::Lspace), QStringLiteral("0.22em"));
    // An element the reader does not know stays in the row as a node, so it neither fails the read
    // nor shifts its siblings.
    QCOMPARE(row.children[2]->element, Element::Unknown);
}

void MathmlReaderTest::keepsUnicodeSpacesAndTrimsXmlSpaces() {
    const ReadResult result = readMathml(
        wrap(QStringLiteral("<mrow><mtext>\n  a\u00A0 \t b  </mtext><mtext>\u2009</mtext></mrow>")));
    QVERIFY2(result.root, qPrintable(result.error));
    const MathmlNode& row = *result.root->children[0];
    // Two texts in a row merge into one.
    QCOMPARE(row.children.size(), std::size_t(1));
    // In the first text the outer line break and spaces go and the inner run of space, tab and
    // space becomes one space, but U+00A0 stays since XML does not count it as white space. The
    // second text is only U+2009, which survives for the same reason and is appended.
    QCOMPARE(row.children[0]->text, QStringLiteral("a\u00A0 b\u2009"));
}

void MathmlReaderTest::mergesRowsAndText() {
    const ReadResult result =
        readMathml(wrap(QStringLiteral("<mrow><mrow><mrow><mi>x</mi><mo>+</mo></mrow></mrow></mrow>")));
    QVERIFY2(result.root, qPrintable(result.error));
    const MathmlNode& row = *result.root->children[0];
    QCOMPARE(row.element, Element::Mrow);
    // Three nested rows fold into one that holds x and + directly; an unfolded row would show a
    // single child here.
    QCOMPARE(row.children.size(), std::size_t(2));
    // Texts of different styles stay apart.
    const ReadResult styled =
        readMathml(wrap(QStringLiteral("<mrow><mtext>a</mtext><mtext mathvariant=\"bold\">b</mtext><mtext "
                                       "mathvariant=\"bold\">c</mtext></mrow>")));
    // Of the three texts only b and c share a style, so they join as "bc" and a remains alone.
    QCOMPARE(styled.root->children[0]->children.size(), std::size_t(2));
    QCOMPARE(styled.root->children[0]->children[1]->text, QStringLiteral("bc"));
}

void MathmlReaderTest::composesKatexTextAccents() {
    // What KaTeX writes for \text{canción}.
    const ReadResult result = readMathml(wrap(QStringLiteral(
        "<mrow><mtext>canci</mtext><mover accent=\"true\"><mtext>o</mtext><mo>ˊ</mo></mover><mtext>n</mtext>"
        "<mover accent=\"true\"><mi>x</mi><mo>ˊ</mo></mover></mrow>")));
    QVERIFY2(result.root, qPrintable(result.error));
    const MathmlNode& row = *result.root->children[0];
    // Four children become two: the accented o turns into ó and joins canci and n, while the
    // accent over x remains because its base is an mi, not a text.
    QCOMPARE(row.children.size(), std::size_t(2));
    QCOMPARE(row.children[0]->element, Element::Mtext);
    QCOMPARE(row.children[0]->text, QStringLiteral("canción"));
    // A math accent stays an accent.
    QCOMPARE(row.children[1]->element, Element::Mover);
}

void MathmlReaderTest::acceptsMarkupInsideOperators() {
    // KaTeX's \bmod: <mo> holding a row.
    const ReadResult result =
        readMathml(wrap(QStringLiteral("<mrow><mi>a</mi><mo lspace=\"0.22em\" rspace=\"0.22em\"><mrow><mi "
                                       "mathvariant=\"normal\">m</mi></mrow></mo></mrow>")));
    QVERIFY2(result.root, qPrintable(result.error));
    const MathmlNode& op = *result.root->children[0]->children[1];
    QCOMPARE(op.element, Element::Mo);
    // This holds whether the inner row is kept or folded into its only mi, as either way the
    // operator has one child.
    QCOMPARE(op.children.size(), std::size_t(1));
}

// The first row is well-formed XML that merely lacks a math element; the others, the empty string
// included, already fail as XML.
void MathmlReaderTest::refusesBrokenInput_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("error");
    QTest::newRow("no math") << "<span>nothing</span>"
                             << "no <math> element";
    QTest::newRow("unclosed") << "<math><mrow><mi>x</mi>"
                              << "invalid MathML";
    QTest::newRow("mismatched") << "<math><mrow></mi></math>"
                                << "invalid MathML";
    QTest::newRow("not xml") << "<<<>>>"
                             << "invalid MathML";
    QTest::newRow("empty") << ""
                           << "invalid MathML";
}

void MathmlReaderTest::refusesBrokenInput() {
    QFETCH(QString, xml);
    QFETCH(QString, error);
    const ReadResult result = readMathml(xml);
    QVERIFY(!result.root);
    // Only the start is compared, which leaves the reader free to add details after it.
    QVERIFY2(result.error.startsWith(error), qPrintable(result.error));
}

void MathmlReaderTest::boundsDepthAndSize() {
    // The 300 opening tags are matched by 300 closing ones, so the markup is well formed and depth
    // is the only ground for refusing it.
    const QString deep = QStringLiteral("<math>") + QStringLiteral("<msqrt>").repeated(300) +
                         QStringLiteral("<mi>x</mi>") + QStringLiteral("</msqrt>").repeated(300) +
                         QStringLiteral("</math>");
    const ReadResult tooDeep = readMathml(deep);
    QVERIFY(!tooDeep.root);
    QVERIFY(tooDeep.error.contains(QStringLiteral("nested too deeply")));
    ReadLimits limits;
    // Only the node limit is lowered, to 100 against 200 mi elements; the other limits keep their
    // defaults.
    limits.maxNodes = 100;
    const QString wide =
        QStringLiteral("<math>") + QStringLiteral("<mi>x</mi>").repeated(200) + QStringLiteral("</math>");
    const ReadResult tooLarge = readMathml(wide, limits);
    QVERIFY(!tooLarge.root);
    QVERIFY(tooLarge.error.contains(QStringLiteral("too large")));
    // The same string reads under the default limits, which shows that the refusal above came from
    // maxNodes and not from the markup.
    QVERIFY(readMathml(wide).root);
}

// Layout is handed the native parser's tree instead of its markup: what it reads must not differ.
void MathmlReaderTest::readsNativeCorporaAsTheirMarkup() {
    const QStringList formulas = corpus();
    QVERIFY2(formulas.size() > 300, "a corpus is missing (NORAVI_SOURCE_DIR, the shared corpus)");
    int native = 0;
    for (const QString& formula : formulas) {
        // Both conversions below must start from this one pre-passed source, or their trees could
        // differ for reasons unrelated to the reader.
        const QString source = TexToMathml::nativeSource(formula);
        const tex::NativeConversion tree = tex::convertNatively(source, tex::NativeOutput::Tree);
        // Formulas the native parser declines or refuses have no tree to compare; the count at the
        // end keeps these skips from emptying the test.
        if (tree.status != tex::NativeConversion::Status::Converted)
            continue;
        ++native;
        const tex::NativeConversion markup = tex::convertNatively(source);
        // With Tree output the result is in row and text stays empty; the default output used for
        // markup delivers text instead.
        QVERIFY(tree.row && tree.text.isEmpty());
        const ReadResult fromTree = readMathml(*tree.row);
        const ReadResult fromMarkup = readMathml(markup.text);
        // Both roots are tested before they are dereferenced, so a read that fails on either side
        // fails here with both descriptions printed.
        QVERIFY2(fromTree.root && fromMarkup.root && *fromTree.root == *fromMarkup.root,
                 qPrintable(formula + u'\n' + describe(fromTree) + u'\n' + describe(fromMarkup)));
    }
    QVERIFY2(native > 200, qPrintable(QString::number(native)));
}

// Rows carry no expected result: reading the same tree as markup supplies it. maxNodes is the node
// limit given to both readings.
void MathmlReaderTest::readsNativeTreesAsTheirMarkup_data() {
    QTest::addColumn<tex::MathmlNode>("row");
    QTest::addColumn<int>("maxNodes");
    const auto mtext = [](const QString& characters) { return element("mtext", {text(characters)}); };
    QTest::newRow("xml spaces in text")
        << element("mrow", {mtext(QStringLiteral("\r\n  a \t\r b \n"))}) << 1000;
    // An XML parser normalises line ends and white space in attribute values, so the direct
    // reading has to arrive at the same string without such a parser.
    QTest::newRow("xml spaces in attributes")
        << element("mstyle", {mtext(QStringLiteral("a"))},
                   {{"mathcolor", QStringLiteral(" #f00\t\r\n0 ")}, {"unknown", QStringLiteral("x")}})
        << 1000;
    // Markup has to escape these characters and parsing restores them, while the tree holds them
    // raw; both must end as the same text.
    QTest::newRow("escaped characters")
        << element("mrow",
                   {element("mo", {text(QStringLiteral("<&>\"'"))}, {{"lspace", QStringLiteral("a&<\"")}})})
        << 1000;
    // XML forbids these: the markup does not parse, and the tree must fail the same way.
    QTest::newRow("control character") << element("mrow", {mtext(QStringLiteral("a\u0001b"))}) << 1000;
    QTest::newRow("lone surrogate") << element("mrow", {mtext(QString(QChar(0xD800)))}) << 1000;
    QTest::newRow("forbidden attribute")
        << element("mstyle", {mtext(QStringLiteral("a"))}, {{"mathcolor", QStringLiteral("\u0008")}}) << 1000;
    // One character outside the basic plane takes two QChars. The pair is legal in XML, unlike the
    // single half in the "lone surrogate" row.
    QTest::newRow("surrogate pair") << element("mrow", {element("mi", {text(QStringLiteral("\U0001D400"))})})
                                    << 1000;
    // A token keeps the character data after its last child element; other elements keep none.
    QTest::newRow("text around elements")
        << element("mrow",
                   {text(QStringLiteral("lost")),
                    element("mo", {text(QStringLiteral("a")), element("mi", {text(QStringLiteral("b"))}),
                                   text(QStringLiteral(" c ")), text(QStringLiteral("d"))})})
        << 1000;
    // Fragments appear directly in a row, inside another fragment and inside a token.
    QTest::newRow("fragments and spaces")
        << element("mrow",
                   {tex::MathmlNode::fragment({mtext(QStringLiteral("a")), tex::MathmlNode::space(0.1666667),
                                               tex::MathmlNode::fragment({tex::MathmlNode::space(0.5)})}),
                    element("mi", {tex::MathmlNode::fragment({text(QStringLiteral("x"))})})})
        << 1000;
    QTest::newRow("semantics and annotation")
        << element("mrow", {element("semantics", {element("mi", {text(QStringLiteral("x"))}),
                                                  element("annotation", {text(QStringLiteral("x"))})})})
        << 1000;
    QTest::newRow("rows, texts and accents merged")
        << element(
               "mrow",
               {element("mrow", {element("mrow", {mtext(QStringLiteral("a")), mtext(QStringLiteral("b")),
                                                  element("mover",
                                                          {mtext(QStringLiteral("n")),
                                                           element("mo", {text(QStringLiteral("\u02DC"))})},
                                                          {{"accent", QStringLiteral("true")}})})})})
        << 1000;
    QTest::newRow("unknown element") << element("mrow", {element("mglyph", {}), element("mlabeledtr", {})})
                                     << 1000;
    QTest::newRow("too deep") << nested("msqrt", 300) << 1000;
    // With its mi this tree is 255 elements deep. The test only asks that both readings agree;
    // that 300 levels are refused is checked in boundsDepthAndSize.
    QTest::newRow("deepest allowed") << nested("msqrt", 254) << 1000;
    // The row and its 50 children make 51 elements against a limit of 40.
    QTest::newRow("too many elements")
        << element("mrow", std::vector<tex::MathmlNode>(50, element("mi", {text(QStringLiteral("x"))})))
        << 40;
    // Two faults compete: the limit of 2 is already passed by the row and its two empty mi
    // elements when the forbidden character comes, so both readings must settle on the same error.
    QTest::newRow("forbidden character past the limit")
        << element("mrow", {element("mi", {}), element("mi", {}), mtext(QStringLiteral("\u0001"))}) << 2;
}

void MathmlReaderTest::readsNativeTreesAsTheirMarkup() {
    QFETCH(tex::MathmlNode, row);
    QFETCH(int, maxNodes);
    ReadLimits limits;
    limits.maxNodes = maxNodes;
    // Comparing descriptions instead of trees lets the rows that fail on both sides pass only if
    // their messages are equal.
    QCOMPARE(describe(readMathml(row, limits)), describe(readMathml(tex::mathmlDocument(row), limits)));
}

// Runs without a GUI application, as only strings and trees are handled.
QTEST_GUILESS_MAIN(MathmlReaderTest)
#include "tst_mathml_reader.moc"
