// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_view.h"

#include "result/result_html.h"
#include "text/code_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextObjectInterface>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace setezor {

namespace {

// Takes the place of Qt's image handler, which would read a bare path by
// itself: should an image ever reach the document, it takes no room and
// nothing is read or drawn.
class NoImages : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override { return {}; }
    void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}
};

// Marks around an e-mail address in a line that are not part of it.
bool edgesAnAddress(QChar c)
{
    return c.isSpace() || QStringLiteral("<>()[]\"',;:").contains(c);
}

// The whole address under `at`: the link's text it is in, or the e-mail
// address (a run with an "@") of the registry's own text.
std::optional<QTextCursor> addressAt(const QTextCursor& at)
{
    const QTextBlock block = at.block();
    const int position = at.position();
    for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
        const QTextFragment fragment = piece.fragment();
        if (!fragment.charFormat().isAnchor() || position < fragment.position()
            || position > fragment.position() + fragment.length())
            continue;
        QTextCursor link(at.document());
        link.setPosition(fragment.position());
        link.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        return link;
    }
    const QString line = block.text();
    int start = position - block.position(), end = start;
    while (start > 0 && !edgesAnAddress(line[start - 1]))
        --start;
    while (end < line.size() && !edgesAnAddress(line[end]))
        ++end;
    while (end > start && line[end - 1] == '.') // the end of a sentence
        --end;
    if (!line.mid(start, end - start).contains('@'))
        return std::nullopt;
    QTextCursor address(at.document());
    address.setPosition(block.position() + start);
    address.setPosition(block.position() + end, QTextCursor::KeepAnchor);
    return address;
}

} // namespace

ResultView::ResultView(QWidget* parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // Keyboard users leave the page with Tab, as from any other control.
    setTabChangesFocus(true);
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject, new NoImages(this));
    connect(this, &QTextBrowser::anchorClicked, this, &ResultView::linkClicked);
}

void ResultView::showResultFile(const QString& path)
{
    QTimer::singleShot(0, this, [this, path] { showFile(path); });
}

void ResultView::showProgress(const std::string& progress)
{
    setHtml(QString::fromStdString(safeResultHtml(progress).html));
}

void ResultView::showFile(const QString& path)
{
    const auto counting = std::make_shared<Counting>();
    counting->file.setFileName(path);
    QByteArray bytes;
    if (counting->file.open(QIODevice::ReadOnly))
        bytes = counting->file.read(maxShownBytes + 1);
    const bool tooLarge = bytes.size() > maxShownBytes;
    if (tooLarge) {
        counting->tally.feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        // Cut before a character that UTF-8 spreads over several bytes, not inside it.
        bytes.truncate(static_cast<qsizetype>(
            withoutSplitCharacter(std::string_view(bytes.constData(), static_cast<std::size_t>(maxShownBytes))).size()));
    }
    // UTF-8 when the bytes are valid UTF-8, else the services' Windows-1251.
    std::string text = bytes.toStdString();
    if (!isValidUtf8(text))
        text = cp1251ToUtf8(text);
    counting->shown = safeResultHtml(text);
    // Laid out on a turn of its own: reading a result and laying it out each
    // take tens of milliseconds, and the window's events go in between.
    QTimer::singleShot(0, this, [this, counting, tooLarge] {
        if (!tooLarge)
            return present(counting->shown, counting->shown.lines, std::nullopt);
        countLinesThenPresent(counting);
    });
}

// The rest of the file, a piece a turn of the event loop, so that no result
// holds the window for long (a few milliseconds each).
void ResultView::countLinesThenPresent(const std::shared_ptr<Counting>& counting)
{
    constexpr qint64 pieceSize = 8 * 1024 * 1024;
    const QByteArray piece = counting->file.read(pieceSize);
    counting->tally.feed(std::string_view(piece.constData(), static_cast<std::size_t>(piece.size())));
    if (!piece.isEmpty())
        return QTimer::singleShot(0, this, [this, counting] { countLinesThenPresent(counting); });
    present(counting->shown, std::max(counting->tally.lines(), counting->shown.lines), counting->file.size());
}

void ResultView::present(const SafeResult& shown, std::size_t totalLines, std::optional<qint64> totalBytes)
{
    QString notes;
    if (shown.cut)
        notes += cutLinesNote(shown.shownLines, totalLines);
    if (totalBytes)
        notes += cutResultNote(*totalBytes);
    setHtml(QString::fromStdString(shown.html) + notes);
    emit resultShown();
}

void ResultView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTextBrowser::mouseDoubleClickEvent(event);
    if (const auto whole = addressAt(cursorForPosition(event->position().toPoint())))
        setTextCursor(*whole);
}

QVariant ResultView::loadResource(int, const QUrl&)
{
    return {};
}

QString cutResultNote(qint64 total)
{
    // In tenths, rounded, and never below the part shown.
    const double tenths = std::round(static_cast<double>(std::max(total, ResultView::maxShownBytes)) * 10 / (1024 * 1024));
    return QString("<p><i>Показан первый %1 МБ результата из %2 МБ.</i></p>")
        .arg(ResultView::maxShownBytes / (1024 * 1024))
        .arg(QString::number(tenths / 10, 'f', 1).replace('.', ','));
}

QString cutLinesNote(std::size_t shown, std::size_t total)
{
    // Thousands apart by a no-break space, as Russian writes them, whatever
    // the locale data of the Qt at hand says.
    const auto grouped = [](std::size_t number) {
        QString digits = QString::number(number);
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
            digits.insert(at, QChar(0x00A0));
        return digits;
    };
    const std::size_t ones = shown % 10;
    const std::size_t tens = shown % 100 / 10;
    const QString number = grouped(shown);
    const QString first = ones == 1 && tens != 1 ? "Показана первая " + number + " строка"
        : ones >= 2 && ones <= 4 && tens != 1    ? "Показаны первые " + number + " строки"
                                                 : "Показаны первые " + number + " строк";
    return "<p><i>" + first + " результата из " + grouped(total) + ".</i></p>";
}

} // namespace setezor

#include "result_view.moc"
