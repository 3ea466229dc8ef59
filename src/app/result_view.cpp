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
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        setHtml(decodeResultBytes(bytes.toStdString()));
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
