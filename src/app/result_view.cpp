#include "result_view.h"

#include "lookup/cp1251.h"

#include <QFile>
#include <QTimer>

namespace setezor {

ResultView::ResultView(QWidget* parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // Keyboard users leave the page with Tab, as from any other control.
    setTabChangesFocus(true);
    connect(this, &QTextBrowser::anchorClicked, this, &ResultView::linkClicked);
}

void ResultView::Navigate(const QString& path)
{
    QTimer::singleShot(0, this, [this, path] {
        QFile file(path);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.read(maxShownBytes + 1);
        QString html;
        if (bytes.size() > maxShownBytes) {
            // Cut before a character that UTF-8 spreads over several bytes, not inside it.
            qsizetype cut = maxShownBytes;
            while (cut > maxShownBytes - 3 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
                --cut;
            bytes.truncate(cut);
            html = QString("<p><i>Показан первый 1 МБ результата из %1 МБ.</i></p>").arg(file.size() / (1024 * 1024));
        }
        setHtml(decodeResultBytes(bytes.toStdString()) + html);
        emit downloadComplete();
    });
}

QVariant ResultView::loadResource(int, const QUrl&)
{
    return {};
}

QString decodeResultBytes(const std::string& bytes)
{
    return QString::fromStdString(isValidUtf8(bytes) ? bytes : cp1251ToUtf8(bytes));
}

} // namespace setezor
