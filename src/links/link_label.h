#pragma once

#include <QLabel>

namespace setezor {

// A text label that opens something: it reports a click of the left mouse
// button, and takes keyboard focus and reports Enter or Space the same way.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit LinkLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace setezor
