// The keys of the view as a table: each row names its keys, when it applies
// and its handler; held keys accelerate (the steps grow until the key is
// released).
#include <algorithm>
#include <cmath>

#include "document/COrvexDoc.h"
#include "view/COrvexView.h"

namespace orvex {

namespace {

// True while a key is handled (the cursor drawings leave the data summary
// to the end of the key), also when a handler returns early.
class CInKeyHandler {
public:
    explicit CInKeyHandler(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CInKeyHandler() { m_flag = false; }
    CInKeyHandler(const CInKeyHandler&) = delete;
    CInKeyHandler& operator=(const CInKeyHandler&) = delete;

private:
    bool& m_flag;
};

using Applies = bool (*)(const COrvexDoc&);
using Handler = void (COrvexView::*)(int key);

struct CKeyRow {
    int keys[4];  // 0: no more keys
    Applies applies;
    Handler handler;
};

bool Always(const COrvexDoc&) { return true; }
bool CursorSet(const COrvexDoc& d) { return d.m_bCursorSet != 0; }
bool Spectrum(const COrvexDoc& d) { return d.m_b3D != 0; }
bool BackgroundCurves(const COrvexDoc& d) { return d.m_b3D != 0 && d.m_bContour == 0 && d.m_b3DBackground != 0; }

}  // namespace

void COrvexView::OnKeyDown(int key) {
    if (LeaveAnalysisPlot()) return;
    // clang-format off
    static const CKeyRow kKeys[] = {
        {{vk::kReturn},                      Always,           &COrvexView::KeyToggleCursor},
        {{vk::kAdd, vk::kSubtract},          CursorSet,        &COrvexView::KeyNudgeValue},
        {{vk::kLeft, vk::kRight},            CursorSet,        &COrvexView::KeyMoveCursor},
        {{vk::kPageDown, vk::kPageUp},       Always,           &COrvexView::KeyVerticalRange},
        {{vk::kY, vk::kR},                   Spectrum,         &COrvexView::KeyHalving},
        {{vk::kX, vk::kC, vk::kZ, vk::kV},   BackgroundCurves, &COrvexView::KeyScaleBackground},
        {{vk::kUp, vk::kDown},               Always,           &COrvexView::KeyNextCurve},
    };
    // clang-format on
    {
        const CInKeyHandler inKey(m_bInKeyHandler);
        for (const CKeyRow& row : kKeys)
            if (std::find(std::begin(row.keys), std::end(row.keys), key) != std::end(row.keys) && row.applies(m_doc))
                (this->*row.handler)(key);
    }
    m_doc.ShowDataSummary();
}

void COrvexView::OnKeyUp() {
    m_cursorStep = 1;
    m_curveStep = 1;
}

template <typename F>
void COrvexView::DrawOnWindow(F draw) {
    // Keys that draw on the window take its surface only while they draw.
    Surface& s = m_window.BeginLiveDrawing();
    s.SetTextColours(m_doc.m_axisColor, m_doc.m_bkColor);
    s.SelectPen(m_doc.m_penCurve);
    s.SelectFont(LabelFont());  // new labels cover the full redraw's
    PrepareGeometry(s, false);
    draw(s);
    m_window.EndLiveDrawing();
}

void COrvexView::KeyToggleCursor(int) {  // Enter
    COrvexDoc& d = m_doc;
    if (d.m_bCursorSet != 0) {
        d.m_bCursorSet = 0;
        d.GetUi().RedrawAllViews();
        return;
    }
    m_cursorStep = 1;
    d.m_bCursorSet = 1;
    const int p = d.m_b3D != 0 ? std::min(d.m_3DCurCol, d.m_3DCols - 1) : std::min(d.m_2DPrevPoint, d.m_points - 1);
    DrawCursor(std::max(p, 0), true);
}

void COrvexView::KeyNudgeValue(int key) {  // + and - of the numeric pad
    COrvexDoc& d = m_doc;
    const bool is3D = d.m_b3D != 0;
    const float delta = static_cast<float>(m_cursorStep) * (m_yMax / 1000 + 1);
    const int r = std::clamp(d.m_3DCurRow, 0, kMaxRows - 1), c = std::clamp(d.m_3DCurCol, 0, kMaxCols - 1);
    const int p = std::clamp(d.m_2DPrevPoint, 0, kMaxPoints - 1);
    float& v = is3D ? d.m_3DData[r][c] : d.m_y[p];
    const float next = key == vk::kAdd ? v + delta : is3D ? std::max(v - delta, 0.0f) : v - delta;
    if (!std::isfinite(next) && std::isfinite(v)) {
        d.GetUi().ErrorSound();  // a count beyond any number: the key does nothing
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
    d.GetUi().RedrawAllViews();
}

void COrvexView::KeyMoveCursor(int key) {  // Left and Right
    COrvexDoc& d = m_doc;
    const bool is3D = d.m_b3D != 0;
    int& q = is3D ? d.m_3DCurCol : d.m_2DPrevPoint;
    const int last = (is3D ? d.m_3DCols : d.m_points) - 1;
    if ((key == vk::kLeft && q <= 0) || (key == vk::kRight && q >= last)) return;
    DrawCursor(q, false);
    q = key == vk::kLeft ? std::max(q - m_cursorStep, 0) : std::min(q + m_cursorStep, last);
    m_cursorStep += 1;
    DrawCursor(q, true);
}

void COrvexView::KeyVerticalRange(int key) {  // Page Down doubles, Page Up halves (2D)
    if (m_doc.m_b3D == 0) {
        m_doc.m_bKeyFlag = 1;
        m_yMax = key == vk::kPageDown ? m_yMin + 2 * (m_yMax - m_yMin) : m_yMin + (m_yMax - m_yMin) / 2;
    }
    m_doc.GetUi().RedrawAllViews();
}

void COrvexView::KeyHalving(int key) {  // Y halves the 3D scale, R takes one halving back
    m_doc.m_bCursorSet = 0;
    if (key == vk::kY)
        m_3DHalvings += 1;
    else if (m_3DHalvings > 0)
        m_3DHalvings -= 1;
    if (m_doc.m_bContour == 0) {
        DrawOnWindow([this](Surface& s) { ClearAndRedrawRow(s); });
    } else {
        DrawOnWindow([this](Surface& s) { s.FillRect(0, 0, m_plotW, m_plotH + 80, m_doc.m_bkColor); });
        m_doc.GetUi().RedrawAllViews();
    }
}

void COrvexView::KeyScaleBackground(int key) {  // X, C up by 0.5 %, Z, V down by 10 % ... of the row's background
    COrvexDoc& d = m_doc;
    d.m_bCursorSet = 0;
    const float factor = key == vk::kX || key == vk::kC ? 1.005f : 1.1f;
    const bool multiply = key == vk::kX || key == vk::kZ;
    const int r = std::clamp(d.m_3DCurRow, 0, kMaxRows - 1);
    d.TakeUndoSnapshot(kUndoBackgroundKeys, {{UndoPart::BackgroundRow, r}}, r + 1);
    float* row = d.m_3DBackground[r];
    for (int c = 0; c < d.Cols3D(); ++c) row[c] = multiply ? row[c] * factor : row[c] / factor;
    DrawOnWindow([this](Surface& s) { ClearAndRedrawRow(s); });
}

void COrvexView::KeyNextCurve(int key) {  // Up and Down: the next row of the spectrum, or stored curve
    COrvexDoc& d = m_doc;
    const bool up = key == vk::kUp;
    if (d.m_b3D != 0) {
        const int last = d.m_3DRows - 1;
        if ((up && d.m_3DCurRow >= last) || (!up && d.m_3DCurRow <= 0)) return;
        if (d.m_bContour != 0) DrawCursor(d.m_3DCurCol, false);
        d.m_3DCurRow = up ? std::min(d.m_3DCurRow + m_curveStep, last) : std::max(d.m_3DCurRow - m_curveStep, 0);
        m_curveStep += 1;
        if (d.m_bContour != 0) {
            DrawCursor(d.m_3DCurCol, true);
        } else {
            d.m_bCursorSet = 0;
            DrawOnWindow([this](Surface& s) { ClearAndRedrawRow(s); });
        }
        return;
    }
    const int last = d.m_2DFiles - 1;
    if ((up && d.m_2DPrevCurve >= last) || (!up && d.m_2DPrevCurve <= 0)) return;
    StopFitForCurveSwitch();
    d.StoreCurve();
    d.m_2DPrevCurve = up ? std::min(d.m_2DPrevCurve + m_curveStep, last) : std::max(d.m_2DPrevCurve - m_curveStep, 0);
    m_curveStep += 1;
    d.UpdateTitle();
    d.BuildFileInfo(d.m_2DPrevCurve);
    d.LoadCurve(d.m_2DPrevCurve);
    d.m_bKeyFlag = 0;
    d.GetUi().RedrawAllViews();
}

}  // namespace orvex
