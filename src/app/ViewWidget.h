// The view's window: keeps a back buffer in device pixels on which the
// view of the core draws, shows it on expose, shows at once what the view
// draws between full redraws (cursor, keys, playback), and hands key and
// mouse events to the view as the virtual-key codes it expects.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "view/ViewWindow.h"

namespace orvex {

class COrvexView;
class CQtSurface;

class CViewWidget : public QWidget, public ViewWindow {
    Q_OBJECT
public:
    explicit CViewWidget(QWidget* parent);
    ~CViewWidget() override;
    void AttachView(COrvexView* view) { m_view = view; }
    // Keys that are accelerators are commands, not view keys.
    void SetAcceleratorTest(std::function<bool(QKeyCombination)> test) { m_isAccelerator = std::move(test); }
    // Finds the fit dialog bar's controls for their texts; `written` runs
    // after each text the view writes (the control's change handler).
    void SetControlLookup(std::function<QWidget*(int)> lookup) { m_controls = std::move(lookup); }
    void SetControlWritten(std::function<void(int)> written) { m_written = std::move(written); }

    // A full redraw at the next paint.
    void RequestRedraw();
    // The full redraw right now, into the back buffer.
    void RedrawNow();
    const QImage& BackBuffer() const { return m_buffer; }
    int Redraws() const { return m_redraws; }

    CTextSize WindowSize() const override;
    CTextSize ScreenSize() const override;
    Surface& BeginLiveDrawing() override;
    void EndLiveDrawing() override;
    void SetControlText(int id, const std::string& text) override;
    std::string ControlText(int id) const override;
    void SetControlFocus(int id) override;

    // The virtual-key code of a key event, 0 for keys the view ignores.
    static int VirtualKey(const QKeyEvent& e);

signals:
    void Painted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool EnsureBuffer();
    void FlushPendingRedraws();

    COrvexView* m_view = nullptr;
    std::function<QWidget*(int)> m_controls;
    std::function<void(int)> m_written;
    std::function<bool(QKeyCombination)> m_isAccelerator;
    QImage m_buffer;
    std::unique_ptr<CQtSurface> m_live;
    bool m_dirty = true;
    int m_redraws = 0;
};

}  // namespace orvex
