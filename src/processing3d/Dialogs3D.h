// The dialogs of the 3D processing commands: each a plain struct of its
// bound values and a descriptor of its controls (ids, labels, ranges).
#pragma once

#include "platform/DialogForm.h"

namespace orvex {

struct CMinusBGDlg {      // 164 "三维数据自动扣除本底"
    int m_mode = 0;       // 0 横条纹, 1 纵条纹, 2 两者
    int m_waveFrom = 0;   // nm, 100..1200
    int m_waveTo = 0;     // nm, 100..1200
    int m_curveFrom = 0;  // row, 0..999
    int m_curveTo = 0;    // row, 0..999
};
DialogForm MinusBGForm(CMinusBGDlg& d);

// The pipeline's settings, kept for the run of the program.  X is the
// wavelength axis (columns), Y the temperature axis (rows).
struct C3Ddefault {          // 156 "三维谱图数据处理"
    int m_spikeRatio = 5;    // 2..20
    int m_rangeParam = 6;    // 3..20, validated and kept only
    int m_background = 3;    // fixed background
    int m_xCompress = 0;     // 0..5
    int m_yCompress = 0;     // 0..5
    int m_xSmooth = 0;       // 0..4
    int m_ySmooth = 0;       // 0..5
    int m_xFrom = 200;       // nm, 0..1000
    int m_xTo = 1700;        // nm, 0..2000
    int m_correct = 0;       // intensity correction
    int m_yFrom = 80;        // -200..1000
    int m_yTo = 800;         // -200..1000
    float m_zFactor = 1.0f;  // 0.0001..10
    int m_tempFit = 0;       // validated and kept only
};
DialogForm Default3DForm(C3Ddefault& d);

// The pipeline dialog's field ids, for the dialog and for orvex-tool
// process3d, which fills the same fields from its options.
namespace pipelinefield {
inline constexpr int kSpikeRatio = 1024, kRange = 1080, kBackground = 1025;
inline constexpr int kCompressX = 1026, kCompressY = 1027, kSmoothX = 1055, kSmoothY = 1079;
inline constexpr int kFromX = 1072, kToX = 1082, kFromY = 1073, kToY = 1083;
inline constexpr int kCorrect = 1084, kZFactor = 1081, kTempFit = 1063;
}  // namespace pipelinefield

}  // namespace orvex
