#pragma once

#include "render/parsing/InlineRuns.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickTextDocument>
#include <QTextCharFormat>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QTextCursor;

namespace noravi {

// Fills the document of a read-only TextEdit with the runs of one reply line. Text goes in through a text
// cursor, never as HTML, so whatever a reply contains is shown literally and loads nothing; inline formulas
// go in as objects drawn by InlineFormulaObject. A new text that extends the old one changes the document
// only from where they differ, and a long line is kept in blocks that end where its lines end (see
// wrapWidth), so that a step of a reveal lays out only the line's last lines.
class RichTextLineDocument : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(
        QQuickTextDocument* textDocument READ textDocument WRITE setTextDocument NOTIFY textDocumentChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontChanged)
    Q_PROPERTY(QString codeFontFamily READ codeFontFamily WRITE setCodeFontFamily NOTIFY fontChanged)
    Q_PROPERTY(qreal pixelSize READ pixelSize WRITE setPixelSize NOTIFY fontChanged)
    Q_PROPERTY(bool bold READ bold WRITE setBold NOTIFY fontChanged)
    Q_PROPERTY(qreal lineHeight READ lineHeight WRITE setLineHeight NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(
        qreal formulaPixelSize READ formulaPixelSize WRITE setFormulaPixelSize NOTIFY formulaPixelSizeChanged)
    Q_PROPERTY(QColor formulaColor READ formulaColor WRITE setFormulaColor NOTIFY formulaColorChanged)
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY colorChanged)
    Q_PROPERTY(qreal wrapWidth READ wrapWidth WRITE setWrapWidth NOTIFY wrapWidthChanged)
    Q_PROPERTY(bool keepWhole READ keepWhole WRITE setKeepWhole NOTIFY keepWholeChanged)
    Q_PROPERTY(QFont font READ font NOTIFY fontChanged)
    Q_PROPERTY(QString plainText READ plainText NOTIFY contentChanged)
    Q_PROPERTY(int formulaCount READ formulaCount NOTIFY contentChanged)
    Q_PROPERTY(QString formulaSources READ formulaSources NOTIFY contentChanged)
    Q_PROPERTY(qreal firstBaseline READ firstBaseline NOTIFY firstBaselineChanged)
public:
    explicit RichTextLineDocument(QObject* parent = nullptr);

    QQuickTextDocument* textDocument() const { return m_textDocument; }
    void setTextDocument(QQuickTextDocument* document);
    QString text() const { return m_text; }
    void setText(const QString& text);
    QString fontFamily() const { return m_fontFamily; }
    void setFontFamily(const QString& family);
    QString codeFontFamily() const { return m_codeFontFamily; }
    void setCodeFontFamily(const QString& family);
    qreal pixelSize() const { return m_pixelSize; }
    // The whole line in bold (a table's header cell).
    bool bold() const { return m_bold; }
    void setBold(bool bold);
    void setPixelSize(qreal size);
    // Line height as a multiple of the pixel size; a taller formula makes its line taller.
    qreal lineHeight() const { return m_lineHeight; }
    void setLineHeight(qreal factor);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor& color);
    qreal formulaPixelSize() const { return m_formulaPixelSize; }
    void setFormulaPixelSize(qreal size);
    // Formulas and their error lines take the window's body colour, not the reply text's.
    QColor formulaColor() const { return m_formulaColor; }
    void setFormulaColor(const QColor& color);
    // The width the text item wraps the line to. A long line that grows at its end is kept in blocks that
    // end where its lines end at this width, so that a step lays out only its last lines; another width
    // puts it back in one block.
    qreal wrapWidth() const { return m_wrapWidth; }
    void setWrapWidth(qreal width);
    // Keeps the line in one block of the document, for what looks at a block at a time (search marks).
    bool keepWhole() const { return m_keepWhole; }
    void setKeepWhole(bool whole);

    // The font of the plain runs.
    QFont font() const;
    // The line as a reader hears it and a copy gives it: formulas as their source between dollar signs.
    QString plainText() const;
    int formulaCount() const;
    // The TeX of the line's formulas, in order, each on a line of its own.
    QString formulaSources() const;
    // The baseline of the first line as laid out, from the document's top: the line height and a tall
    // formula put it lower than the font's ascent. What stands beside the line (a bullet, a number) sits on
    // it.
    qreal firstBaseline() const { return m_firstBaseline; }

    // The text between two document positions (a TextEdit's selection), formulas as their source.
    Q_INVOKABLE QString textInRange(int start, int end) const;
    // The inline formula whose object is the character at `position`: tex, pixelSize and color; empty when
    // that character is no formula.
    // A map, handed to QML as a plain value.
    Q_INVOKABLE QVariant formulaAt(int position) const { return formulaMapAt(position); }
    Q_INVOKABLE bool hasFormulaAt(int position) const { return !formulaMapAt(position).isEmpty(); }
    QVariantMap formulaMapAt(int position) const;
    // Puts textInRange on the clipboard; does nothing for an empty range.
    Q_INVOKABLE void copyRange(int start, int end) const;

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

signals:
    void textDocumentChanged();
    void textChanged();
    void fontChanged();
    void colorChanged();
    void formulaPixelSizeChanged();
    void formulaColorChanged();
    void wrapWidthChanged();
    void keepWholeChanged();
    void contentChanged();
    void firstBaselineChanged();

private:
    // One run as it goes into the document.
    struct Segment {
        enum class Kind { Plain, Bold, Code, FormulaError, Formula, Italic, Link };
        Kind kind = Kind::Plain;
        QString shown;
        QString tex; // of a formula; the address of a link
        bool operator==(const Segment&) const = default;
    };
    // One stretch of the document and what copying it gives.
    struct Piece {
        int start = 0;
        int length = 0;
        QString copyText;
        bool isFormula = false;
    };

    QList<Segment> segmentsOf(const QString& text) const;
    QTextCharFormat formatOf(const Segment& segment) const;
    void insert(QTextCursor& cursor, const Segment& segment, const QString& shown);
    // Replaces what changed at the end of the last block; false when the change starts before it.
    bool replaceTail(const QList<Segment>& next);
    void splitLongTail();
    void dropPiecesFrom(int position);
    void rebuild();
    void refill();
    void updateFirstBaseline();

    QPointer<QQuickTextDocument> m_textDocument;
    QString m_text;
    QString m_fontFamily = QStringLiteral("Roboto");
    QString m_codeFontFamily = QStringLiteral("DejaVu Sans Mono");
    qreal m_pixelSize = 14;
    bool m_bold = false;
    qreal m_lineHeight = 1.55;
    QColor m_color = QColor::fromRgba(0xFF282B2A);
    qreal m_formulaPixelSize = 14;
    QColor m_formulaColor = QColor::fromRgba(0xFF171D1B);
    QColor m_linkColor = QColor::fromRgba(0xFF0D745F);
    qreal m_wrapWidth = 0;
    bool m_keepWhole = false;
    bool m_complete = true;
    QList<Segment> m_segments;
    QList<Piece> m_pieces;
    // Where the last block of the document starts, as a position and in units of the line's shown text
    // (the block separators before it are not shown text).
    int m_tailPosition = 0;
    int m_tailShownStart = 0;
    // The tail is not split again before it is this long (a split that would move a line was undone).
    int m_noSplitBelow = 0;
    qreal m_firstBaseline = 0;
};

} // namespace noravi
