// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result/result_html.h"

#include <QFile>
#include <QTextBrowser>
#include <QUrl>

#include <memory>
#include <optional>

namespace setezor {

// Shows a result file as HTML. What it is given is first cut down to a safe
// subset (result_html.h), so it runs no scripts, loads nothing, never
// navigates away and cannot be made to freeze: a clicked link is only reported.
class ResultView : public QTextBrowser {
    Q_OBJECT

public:
    explicit ResultView(QWidget* parent = nullptr);

    // Returns at once; the file is read and shown on a later turn of the
    // event loop, and then resultShown is emitted.
    void showResultFile(const QString& path);
    // While a lookup runs: what it has come to (markup, cut down as a
    // result is), until its result is shown.
    void showProgress(const std::string& progress);

    // Laying out text takes about 0.1 s a megabyte: beyond this the view shows
    // the beginning and says how much there was, rather than freeze.
    static constexpr qint64 maxShownBytes = 1024 * 1024; // whole megabytes: the note says how many

    // Nothing is ever fetched, from anywhere.
    QVariant loadResource(int type, const QUrl& name) override;

protected:
    // A double-click on an address takes it whole: a link's text, or an
    // e-mail address in the registry's own lines, not the word of it clicked.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

signals:
    void resultShown();
    void linkClicked(const QUrl& url);

private:
    // A result file, and what is shown of it; when it is larger than that,
    // its lines are counted while the event loop runs, then the part shown
    // with notes naming the whole.
    struct Counting {
        QFile file;
        ResultLineTally tally;
        SafeResult shown;
    };
    void showFile(const QString& path);
    void countLinesThenPresent(const std::shared_ptr<Counting>& counting);
    void present(const SafeResult& shown, std::size_t totalLines, std::optional<qint64> totalBytes);
};

// The line under a result of `total` bytes cut to the part shown, the total
// in megabytes with one decimal.
QString cutResultNote(qint64 total);
// The line under a result of `total` lines cut to its first `shown`.
QString cutLinesNote(std::size_t shown, std::size_t total);

} // namespace setezor
