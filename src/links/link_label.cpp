// SPDX-License-Identifier: GPL-3.0-or-later
#include "link_label.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <mutex>

namespace setezor {

namespace {

// Screen readers meet a link named by its caption, as with a text label.
class AccessibleLinkLabel : public QAccessibleWidget {
public:
    explicit AccessibleLinkLabel(LinkLabel* label)
        : QAccessibleWidget(label, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        const QString own = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && own.isEmpty())
            return label()->text();
        return own;
    }

    // A screen reader's "press" opens it, as a click does.
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            emit label()->clicked();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    LinkLabel* label() const { return static_cast<LinkLabel*>(widget()); }
};

QAccessibleInterface* accessibleLinkLabel(const QString& className, QObject* object)
{
    if (className == QLatin1String("setezor::LinkLabel") && object->isWidgetType())
        return new AccessibleLinkLabel(static_cast<LinkLabel*>(object));
    return nullptr;
}

} // namespace

LinkLabel::LinkLabel(QWidget* parent)
    : QWidget(parent)
{
    static std::once_flag factoryInstalled;
    std::call_once(factoryInstalled, [] { QAccessible::installFactory(accessibleLinkLabel); });
    setFocusPolicy(Qt::StrongFocus);
}

void LinkLabel::setText(const QString& text)
{
    text_ = text;
    updateGeometry();
    update();
}

QSize LinkLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return fontMetrics().size(Qt::TextSingleLine, text_).grownBy(margins);
}

void LinkLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With keyboard focus, on the palette's highlight colour.
    if (hasFocus())
        painter.fillRect(rect(), palette().color(QPalette::Highlight));
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

void LinkLabel::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void LinkLabel::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit clicked();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace setezor
