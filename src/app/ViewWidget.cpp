/*
 * Shows the view through an off-screen image and hands it keyboard and mouse input. RequestRedraw
 * only sets m_dirty and schedules a paint; that paint, or an earlier flush, has RedrawNow draw the
 * view into m_buffer, and paintEvent copies the needed part to the window. Live drawing adds to
 * the same buffer between BeginLiveDrawing and EndLiveDrawing, without a full redraw. Controls are
 * reached by id through the m_controls callback.
 */
#include "ViewWidget.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QPainter>
#include <QScreen>

#include "picture/QtSurface.h"
#include "view/COrvexView.h"

namespace orvex {

CViewWidget::CViewWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("View"));
    // paintEvent covers its whole area, so Qt need not erase the background first, which could
    // flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

CViewWidget::~CViewWidget() = default;

CTextSize CViewWidget::WindowSize() const {
    // The size is in device pixels, not Qt's units: a width of 800 at a ratio of 1.5 gives 1200.
    const qreal r = devicePixelRatioF();
    return {static_cast<int>(width() * r), static_cast<int>(height() * r)};
}

CTextSize CViewWidget::ScreenSize() const {
    const QScreen* s = screen();
    if (s == nullptr) return WindowSize();
    const qreal r = s->devicePixelRatio();
    return {static_cast<int>(s->size().width() * r), static_cast<int>(s->size().height() * r)};
}

bool CViewWidget::EnsureBuffer() {
    const CTextSize size = WindowSize();
    if (size.cx <= 0 || size.cy <= 0) return false;
    if (m_buffer.width() != size.cx || m_buffer.height() != size.cy) {
        m_buffer = QImage(size.cx, size.cy, QImage::Format_RGB32);
        m_buffer.setDevicePixelRatio(devicePixelRatioF());
        // A new image has no defined content, so it must be drawn before it is shown.
        m_dirty = true;
    }
    return true;
}

void CViewWidget::RequestRedraw() {
    m_dirty = true;
    update();
}

void CViewWidget::RedrawNow() {
    if (m_view == nullptr || !EnsureBuffer()) return;
    // Cleared before the drawing, so that a request made during Redraw is kept.
    m_dirty = false;
    {
        CQtSurface s(m_buffer);
        m_view->Redraw(s);
    }
    ++m_redraws;
}

void CViewWidget::FlushPendingRedraws() {
    // EnsureBuffer comes first because a new size sets m_dirty, which is tested after it.
    if (EnsureBuffer() && m_dirty) RedrawNow();
}

void CViewWidget::paintEvent(QPaintEvent* event) {
    FlushPendingRedraws();
    QPainter p(this);
    if (m_buffer.isNull()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    p.drawImage(event->rect(), m_buffer,
                QRectF(event->rect().topLeft() * devicePixelRatioF(), event->rect().size() * devicePixelRatioF()));
    emit Painted();
}

Surface& CViewWidget::BeginLiveDrawing() {
    // A redraw still pending is done first, so that what is drawn now lands
    // on the picture the user sees.
    FlushPendingRedraws();
    // A painter needs an image with at least one pixel; EnsureBuffer replaces this one once the
    // widget has another size.
    if (m_buffer.isNull()) m_buffer = QImage(1, 1, QImage::Format_RGB32);
    m_live = std::make_unique<CQtSurface>(m_buffer);
    return *m_live;
}

void CViewWidget::EndLiveDrawing() {
    if (!m_live) return;
    const QRect touched = m_live->Touched();
    // The surface must be gone, with its painter, before a redraw opens another painter on the
    // same buffer.
    m_live.reset();
    // Only what changed is shown again.
    const qreal r = devicePixelRatioF();
    // The division rounds down, so the rectangle gets a margin: at a ratio of 1.5, pixels 10 to 19
    // become units 5 to 13.
    update(QRect(static_cast<int>(touched.x() / r) - 1, static_cast<int>(touched.y() / r) - 1,
                 static_cast<int>(touched.width() / r) + 3, static_cast<int>(touched.height() / r) + 3));
}

void CViewWidget::SetControlText(int id, const std::string& text) {
    QWidget* w = m_controls ? m_controls(id) : nullptr;
    const QString s = QString::fromStdString(text);
    // The view's own texts reach the control's handler once, through
    // m_written below, not also as a change of the edit.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        const QSignalBlocker quiet(edit);
        edit->setText(s);
    }
    if (auto* label = qobject_cast<QLabel*>(w)) label->setText(s);
    if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(s);
    if (w != nullptr && m_written) m_written(id);
}

void CViewWidget::SetControlFocus(int id) {
    if (QWidget* w = m_controls ? m_controls(id) : nullptr) w->setFocus(Qt::OtherFocusReason);
}

// An id without a control gives an empty string, as does a control that is neither an edit nor a
// label.
std::string CViewWidget::ControlText(int id) const {
    QWidget* w = m_controls ? m_controls(id) : nullptr;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
    return std::string();
}

// A result of 0 means that the key is not passed to the view. Plus and minus count only on the
// keypad.
int CViewWidget::VirtualKey(const QKeyEvent& e) {
    const bool keypad = (e.modifiers() & Qt::KeypadModifier) != 0;
    switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::kReturn;
    case Qt::Key_Plus: return keypad ? vk::kAdd : 0;
    case Qt::Key_Minus: return keypad ? vk::kSubtract : 0;
    case Qt::Key_Left: return vk::kLeft;
    case Qt::Key_Right: return vk::kRight;
    case Qt::Key_Up: return vk::kUp;
    case Qt::Key_Down: return vk::kDown;
    case Qt::Key_PageUp: return vk::kPageUp;
    case Qt::Key_PageDown: return vk::kPageDown;
    case Qt::Key_Y: return vk::kY;
    case Qt::Key_R: return vk::kR;
    case Qt::Key_X: return vk::kX;
    case Qt::Key_C: return vk::kC;
    case Qt::Key_Z: return vk::kZ;
    case Qt::Key_V: return vk::kV;
    default: return 0;
    }
}

void CViewWidget::keyPressEvent(QKeyEvent* event) {
    if (m_isAccelerator && m_isAccelerator(event->keyCombination())) {
        // An accelerator is left to the base class, so that the view does not act on the same key
        // as well.
        QWidget::keyPressEvent(event);
        return;
    }
    const int key = VirtualKey(*event);
    // The key acts on the picture the user sees: a pending redraw (which
    // wipes the cursor) comes before it, not in the middle of its drawing.
    if (m_view != nullptr && key != 0) {
        FlushPendingRedraws();
        m_view->OnKeyDown(key);
    }
    QWidget::keyPressEvent(event);
}

void CViewWidget::keyReleaseEvent(QKeyEvent* event) {
    // The X server repeats a held key as release and press pairs; only the
    // real release ends the repeat.
    if (m_view != nullptr && !event->isAutoRepeat()) m_view->OnKeyUp();
    QWidget::keyReleaseEvent(event);
}

void CViewWidget::mousePressEvent(QMouseEvent* event) {
    if (m_view != nullptr && event->button() == Qt::LeftButton) {
        FlushPendingRedraws();
        // Widget units become device pixels, the units of the buffer the view draws on.
        const QPointF p = event->position() * devicePixelRatioF();
        m_view->OnLButtonDown(static_cast<int>(p.x()), static_cast<int>(p.y()));
    }
    QWidget::mousePressEvent(event);
}

}  // namespace orvex
