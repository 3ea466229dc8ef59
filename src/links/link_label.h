// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace setezor {

// A one-line caption that opens something: it reports a click of the left
// mouse button, and takes keyboard focus and reports Enter or Space the same
// way. Not a QLabel: a focusable QLabel lays out its caption as a whole text
// document, which for two dozen links cost a tenth of the start-up.
class LinkLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit LinkLabel(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Drawn anew: focus shows as the background.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString text_;
};

} // namespace setezor
