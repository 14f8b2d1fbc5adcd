// Keys and mouse: setting and moving the cursor with accelerating repeats,
// switching curves and rows, nudging values, the vertical range and the 3D
// background scale.
#include <algorithm>
#include <cmath>

#include "document/COrvexDoc.h"
#include "view/COrvexView.h"

namespace orvex {

void COrvexView::ClearAndRedrawRow(Surface& s) {
    s.FillRect(0, 0, m_plotW, m_plotH + 80, m_doc.m_bkColor);
    Draw3DCurve(s, m_doc.m_3DCurRow);
}

void COrvexView::OnKeyDown(int key) {
    m_bInKeyHandler = true;
    COrvexDoc& d = m_doc;
    const bool is3D = d.m_b3D != 0;
    Ui& ui = d.GetUi();
    // Keys that draw on the window take its surface only while they draw.
    auto onWindow = [this](auto draw) {
        Surface& s = m_window.BeginLiveDrawing();
        s.SetTextColours(m_doc.m_axisColor, m_doc.m_bkColor);
        s.SelectPen(m_doc.m_penCurve);
        s.SelectFont(LabelFont());  // new labels cover the full redraw's
        PrepareGeometry(s, false);
        draw(s);
        m_window.EndLiveDrawing();
    };

    if (key == vk::kReturn) {
        if (d.m_bCursorSet != 0) {
            d.m_bCursorSet = 0;
            ui.RedrawAllViews();
        } else {
            m_cursorStep = 1;
            d.m_bCursorSet = 1;
            const int p = is3D ? std::min(d.m_3DCurCol, d.m_3DCols - 1) : std::min(d.m_2DPrevPoint, d.m_points - 1);
            DrawCursor(std::max(p, 0), true);
        }
    }
    if ((key == vk::kAdd || key == vk::kSubtract) && d.m_bCursorSet != 0) {
        const float inc = m_yMax / 1000 + 1;
        const float delta = static_cast<float>(m_cursorStep) * inc;
        const int r = std::clamp(d.m_3DCurRow, 0, kMaxRows - 1), c = std::clamp(d.m_3DCurCol, 0, kMaxCols - 1);
        const int p = std::clamp(d.m_2DPrevPoint, 0, kMaxPoints - 1);
        float& v = is3D ? d.m_3DData[r][c] : d.m_y[p];
        const float next = key == vk::kAdd ? v + delta : is3D ? std::max(v - delta, 0.0f) : v - delta;
        if (!std::isfinite(next) && std::isfinite(v)) {
            ui.ErrorSound();  // a count beyond any number: the key does nothing
        } else {
            // Presses on one point are one step of the history.
            if (is3D)
                d.TakeUndoSnapshot(32830, {{UndoPart::SpectrumHead}, {UndoPart::SpectrumRow, r}}, r * kMaxCols + c + 1);
            else
                d.TakeUndoSnapshot(32830, d.CurveScope(), p + 1);
            v = next;
            if (is3D) d.UpdateSpectrumCellRanges(r, c);
        }
        m_cursorStep += 1;
        ui.RedrawAllViews();
    }
    if ((key == vk::kLeft || key == vk::kRight) && d.m_bCursorSet != 0) {
        int& q = is3D ? d.m_3DCurCol : d.m_2DPrevPoint;
        const int last = (is3D ? d.m_3DCols : d.m_points) - 1;
        if ((key == vk::kLeft && q > 0) || (key == vk::kRight && q < last)) {
            DrawCursor(q, false);
            q = key == vk::kLeft ? std::max(q - m_cursorStep, 0) : std::min(q + m_cursorStep, last);
            m_cursorStep += 1;
            DrawCursor(q, true);
        }
    }
    if (key == vk::kPageDown || key == vk::kPageUp) {
        if (!is3D) {
            d.m_bKeyFlag = 1;
            m_yMax = key == vk::kPageDown ? m_yMin + 2 * (m_yMax - m_yMin) : m_yMin + (m_yMax - m_yMin) / 2;
        }
        ui.RedrawAllViews();
    }
    if ((key == vk::kY || key == vk::kR) && is3D) {
        d.m_bCursorSet = 0;
        if (key == vk::kY)
            m_3DHalvings += 1;
        else if (m_3DHalvings > 0)
            m_3DHalvings -= 1;
        if (d.m_bContour == 0) {
            onWindow([this](Surface& s) { ClearAndRedrawRow(s); });
        } else {
            onWindow([this](Surface& s) { s.FillRect(0, 0, m_plotW, m_plotH + 80, m_doc.m_bkColor); });
            ui.RedrawAllViews();
        }
    }
    if ((key == vk::kX || key == vk::kC || key == vk::kZ || key == vk::kV) && is3D && d.m_bContour == 0 &&
        d.m_b3DBackground != 0) {
        d.m_bCursorSet = 0;
        const float factor = key == vk::kX || key == vk::kC ? 1.005f : 1.1f;
        const bool multiply = key == vk::kX || key == vk::kZ;
        const int r = std::clamp(d.m_3DCurRow, 0, kMaxRows - 1);
        d.TakeUndoSnapshot(kUndoBackgroundKeys, {{UndoPart::BackgroundRow, r}}, r + 1);
        float* row = d.m_3DBackground[r];
        const int cols = d.Cols3D();
        for (int c = 0; c < cols; ++c) row[c] = multiply ? row[c] * factor : row[c] / factor;
        onWindow([this](Surface& s) { ClearAndRedrawRow(s); });
    }
    if (key == vk::kUp || key == vk::kDown) {
        const bool up = key == vk::kUp;
        if (is3D) {
            const int last = d.m_3DRows - 1;
            if ((up && d.m_3DCurRow < last) || (!up && d.m_3DCurRow > 0)) {
                if (d.m_bContour != 0) DrawCursor(d.m_3DCurCol, false);
                d.m_3DCurRow =
                    up ? std::min(d.m_3DCurRow + m_curveStep, last) : std::max(d.m_3DCurRow - m_curveStep, 0);
                m_curveStep += 1;
                if (d.m_bContour != 0) {
                    DrawCursor(d.m_3DCurCol, true);
                } else {
                    d.m_bCursorSet = 0;
                    onWindow([this](Surface& s) { ClearAndRedrawRow(s); });
                }
            }
        } else {
            const int last = d.m_2DFiles - 1;
            if ((up && d.m_2DPrevCurve < last) || (!up && d.m_2DPrevCurve > 0)) {
                d.StoreCurve();
                d.m_2DPrevCurve =
                    up ? std::min(d.m_2DPrevCurve + m_curveStep, last) : std::max(d.m_2DPrevCurve - m_curveStep, 0);
                m_curveStep += 1;
                d.UpdateTitle();
                d.BuildFileInfo(d.m_2DPrevCurve);
                d.LoadCurve(d.m_2DPrevCurve);
                d.m_bKeyFlag = 0;
                ui.RedrawAllViews();
            }
        }
    }
    m_bInKeyHandler = false;
    d.ShowDataSummary();
}

void COrvexView::OnKeyUp() {
    m_cursorStep = 1;
    m_curveStep = 1;
}

void COrvexView::OnLButtonDown(int mx, int my) {
    COrvexDoc& d = m_doc;
    const CTextSize size = m_window.WindowSize();
    const CPlotGeometry g = ComputePlotGeometry(size.cx, size.cy);
    m_plotH = g.plotH;
    m_plotW = g.plotW;
    if (m_plotW <= 0 || m_plotH <= 0) return;
    if (d.m_b3D != 0) {
        if (d.m_bCursorSet != 0) DrawCursor(d.m_3DCurCol, true);
        const int rows = std::max(d.m_3DRows, 1), cols = std::max(d.m_3DCols, 1);
        if (d.m_bContour != 0)
            d.m_3DCurRow =
                std::clamp(static_cast<int>(-(static_cast<long long>(my - g.oy) * rows / m_plotH)), 0, rows - 1);
        m_cursorStep = 1;
        d.m_bCursorSet = 1;
        d.m_strStatus1.clear();
        d.m_3DCurCol = std::clamp(static_cast<int>(static_cast<long long>(mx - g.ox) * cols / m_plotW), 0, cols - 1);
        DrawCursor(d.m_3DCurCol, true);
    } else {
        if (d.m_bCursorSet != 0) DrawCursor(d.m_2DPrevPoint, true);
        m_cursorStep = 1;
        d.m_bCursorSet = 1;
        const int p = static_cast<int>(static_cast<long long>(mx - g.ox) * d.m_points / m_plotW);
        d.m_2DPrevPoint = std::max(std::min(p, d.m_2DEndPoint), d.m_2DStartPoint);
        DrawCursor(d.m_2DPrevPoint, true);
    }
}

}  // namespace orvex
