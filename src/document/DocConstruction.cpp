// Construction of the document: initial values of every field.
#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"

namespace orvex {

// Starts each curve slot with 250 points, the last index 249 as its region end and the same count
// in its header, so that store and header agree.
COrvexDoc::COrvexDoc(Ui& ui) : m_ui(ui) {
    for (int i = 0; i < kMaxCurves; ++i) {
        m_2DFileName[i] = i < 100 ? "无标题" : "";
        m_2DPoints[i] = 250;
        m_2DEndPoints[i] = 249;
        hdr::SetU16(m_2DHeader[i], hdr::kPoints, 250);
    }
    hdr::SetU16(m_3DHeader, hdr::kColumns, 1000);
    hdr::SetU16(m_3DHeader, hdr::kPoints, 250);
    InitFitParameters();
}

// Returns a valid index without changing m_2DPrevCurve: -1 gives 0, 1024 gives 1023.
int COrvexDoc::CurrentSlot() const {
    if (m_2DPrevCurve < 0) return 0;
    return m_2DPrevCurve < kMaxCurves ? m_2DPrevCurve : kMaxCurves - 1;
}

int COrvexDoc::OnNewDocument() {
    m_strPathName.clear();
    return 1;
}

}  // namespace orvex
