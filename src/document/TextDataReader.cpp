// Tab-separated text data: a glow curve (first line containing
// "Temperature", then temperature and counts) or a spectrum cell list (first
// line containing "Wavelength", then wavelength, temperature and intensity,
// grouped by temperature).
#include <algorithm>
#include <cstdlib>

#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"
#include "platform/Format.h"

namespace orvex {

namespace {

// Reads n fields in the C-locale "%f\t%f..." form: each number may be
// preceded by white space.  A field that cannot be read keeps its previous
// value and costs only itself: reading goes on after the next tab.
void ParseFields(const std::string& line, float* v, int n) {
    CLocaleScope c;
    const char* p = line.c_str();
    for (int k = 0; k < n; ++k) {
        while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
        if (*p == '\0') return;
        char* end = nullptr;
        const float value = std::strtof(p, &end);
        if (end != p) {
            v[k] = value;
            p = end;
            continue;
        }
        while (*p != '\0' && *p != '\t') ++p;
    }
}

}  // namespace

int COrvexDoc::ReadTextData(CTextFileReader& file) {
    std::string line;
    if (!file.ReadLine(line)) return 0;
    const bool spectrum = line.find("Wavelength") != std::string::npos;
    if (!spectrum && line.find("Temperature") == std::string::npos) return 0;

    if (!spectrum) {
        const int s = m_2DPrevCurve;
        if (s < 0 || s >= kMaxCurves) {
            m_ui.MessageBox(Format("二维数据区已满，请稍后再试！%d", m_2DFiles));
            return 0;
        }
        float v[2] = {0, 0};
        int k = 0;
        while (k < kMaxPoints - 1 && file.ReadLine(line)) {
            ParseFields(line, v, 2);
            m_2DX[s][k] = v[0];
            m_2DY[s][k] = v[1];
            ++k;
        }
        // A title line without data is nothing read.
        if (k == 0) return 0;
        m_2DPoints[s] = k;
        m_2DHeatRate[s] = 0;  // none of its own until the user sets one
        m_2DMeasurement[s] = {};
        m_2DDoseEntry[s] = {};
        m_2DStartPoints[s] = 0;
        m_2DEndPoints[s] = k - 1;
        // Its temperatures are its own, not those of a heating program.
        hdr::MarkWithoutHeatingProgram(m_2DHeader[s]);
        UpdateCurveRanges(s);
        return 2;
    }

    // Spectrum: a new row starts whenever the temperature changes.
    if (!file.ReadLine(line)) return 0;
    BeforeSpectrumReplaced();
    float v[3] = {0, 0, 0};
    ParseFields(line, v, 3);
    m_3DXAxis[0] = v[0];
    m_3DYAxis[0] = v[1];
    m_3DData[0][0] = v[2];
    float previousT = v[1];
    long r = 0, c = 0;
    while (file.ReadLine(line)) {
        ParseFields(line, v, 3);
        if (v[1] == previousT) {
            ++c;
        } else {
            // The row count stays within the spectrum's capacity; cells
            // beyond it are not stored.
            m_3DCols = static_cast<int>(std::min<long>(c + 1, kMaxCols));
            c = 0;
            ++r;
            m_3DRows = static_cast<int>(std::min<long>(r + 1, kMaxRows));
        }
        previousT = v[1];
        if (c < kMaxCols && r < kMaxRows) {
            m_3DXAxis[c] = v[0];
            m_3DYAxis[r] = v[1];
            m_3DData[r][c] = v[2];
        }
    }
    m_3DRows = static_cast<int>(std::min<long>(r + 1, kMaxRows));
    if (r == 0) m_3DCols = static_cast<int>(std::min<long>(c + 1, kMaxCols));
    m_3DRegionStart = m_3DRegionEnd = 0;
    m_3DCurRow = m_3DCurCol = 0;
    MarkSpectrumChanged();
    return 1;
}

}  // namespace orvex
