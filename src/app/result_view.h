#pragma once

#include <QTextBrowser>
#include <QUrl>

namespace setezor {

// Shows a result file as HTML. It runs no scripts, fetches nothing and never
// navigates away: a clicked link is only reported.
class ResultView : public QTextBrowser {
    Q_OBJECT

public:
    explicit ResultView(QWidget* parent = nullptr);

    // Returns at once; the file is read and shown on a later turn of the
    // event loop, and then downloadComplete is emitted.
    void Navigate(const QString& path);

    // Laying out text takes about 0.1 s a megabyte: beyond this the view shows
    // the beginning and says how much there was, rather than freeze.
    static constexpr qint64 maxShownBytes = 1024 * 1024;

    QVariant loadResource(int type, const QUrl& name) override;

signals:
    void downloadComplete();
    void linkClicked(const QUrl& url);
};

// The file's bytes as text: UTF-8 when they are valid UTF-8, else Windows-1251.
QString decodeResultBytes(const std::string& bytes);

} // namespace setezor
