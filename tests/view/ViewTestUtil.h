// A document and a view on a recording window, with curves built in code.
#pragma once

#include <memory>

#include "FakeUi.h"
#include "RecordingSurface.h"
#include "document/COrvexDoc.h"
#include "view/COrvexView.h"

namespace orvex::test {

struct CViewFixture {
    CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
    CFakeViewWindow window;
    COrvexView view{*doc, window};
    CRecordingSurface surface;

    CViewFixture() { view.m_bFirstRedraw = false; }

    // n points with y = f(i) stored in the next slot and made current.
    template <typename F>
    void AddCurve(int n, F f) {
        const int s = doc->m_2DFiles;
        for (int i = 0; i < n; ++i) {
            doc->m_2DX[s][i] = 300.0f + i;
            doc->m_2DY[s][i] = static_cast<float>(f(i));
        }
        doc->m_2DPoints[s] = n;
        doc->m_2DStartPoints[s] = 0;
        doc->m_2DEndPoints[s] = n - 1;
        doc->m_2DFiles = s + 1;
        doc->m_2DPrevCurve = s;
        doc->LoadCurve(s);
    }
    void Redraw() {
        surface.Clear();
        view.Redraw(surface);
    }
};

}  // namespace orvex::test
