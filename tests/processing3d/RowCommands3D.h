// The 3D commands that change the spectrum a few rows (or bands of rows) at
// a time, the snapshot copied as they go, each with what it needs done
// first, for the tests that run them all; stripes both ways, which changes
// the rows before its last step, beside them.
#pragma once

#include <functional>
#include <vector>

#include "DocFixture3D.h"
#include "processing3d/Commands3D.h"
#include "processing3d/Dialogs3D.h"

namespace orvex::test {

struct CRowCommand {
    const char* name;
    std::function<void(COrvexDoc&, CFakeUi&)> run;
    std::function<void(COrvexDoc&)> prepare = [](COrvexDoc&) {};
};

inline std::vector<CRowCommand> RowCommands() {
    return {
        {"stripes along the rows",
         [](COrvexDoc& e, CFakeUi& u) {
             u.dialogAnswers.push_back(Enter({{1135, "", 0}, {1138, "401", 0}, {1139, "430", 0}}));
             OnAutoBackground3D(e);
         }},
        {"stripes along the columns",
         [](COrvexDoc& e, CFakeUi& u) {
             u.dialogAnswers.push_back(Enter({{1135, "", 1}, {1140, "3", 0}, {1141, "700", 0}}));
             OnAutoBackground3D(e);
         }},
        {"stripes both ways",
         [](COrvexDoc& e, CFakeUi& u) {
             u.dialogAnswers.push_back(
                 Enter({{1135, "", 2}, {1138, "401", 0}, {1139, "430", 0}, {1140, "3", 0}, {1141, "700", 0}}));
             OnAutoBackground3D(e);
         }},
        {"intensity correction", [](COrvexDoc& e, CFakeUi&) { OnCorrectIntensity(e); }},
        {"fusion", [](COrvexDoc& e, CFakeUi&) { OnFuseData(e); },
         [](COrvexDoc& e) {  // a glow curve of the spectrum's temperature points
             e.m_points = e.m_3DRows;
             for (int i = 0; i < e.m_points; ++i) e.m_y[i] = static_cast<float>(i % 50) - 20.0f;
         }},
        {"smoothing along wavelength", [](COrvexDoc& e, CFakeUi&) { OnSmoothWavelength(e); }},
        {"smoothing along temperature", [](COrvexDoc& e, CFakeUi&) { OnSmoothTemperature(e); }},
        {"subtract background", [](COrvexDoc& e, CFakeUi&) { OnSubtractBackground3D(e); },
         [](COrvexDoc& e) {  // the background: the spectrum as it is, then the spectrum raised
             OnSetBackground3D(e);
             for (int r = 0; r < e.m_3DRows; ++r)
                 for (int k = 0; k < e.m_3DCols; ++k) e.m_3DData[r][k] += static_cast<float>(r % 5);
         }},
        {"the pipeline, every step on",
         [](COrvexDoc& e, CFakeUi&) {
             C3Ddefault s;
             s.m_xCompress = s.m_yCompress = 1;
             s.m_xSmooth = s.m_ySmooth = 2;
             s.m_xFrom = 402;
             s.m_xTo = 430;
             s.m_yFrom = 310;
             s.m_yTo = 1200;
             s.m_correct = 1;
             s.m_zFactor = 0.5f;
             RunPipeline3D(e, s);
         }},
    };
}

}  // namespace orvex::test
