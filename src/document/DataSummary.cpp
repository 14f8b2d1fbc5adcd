// Data summary of the current data, shown beside the message log.
#include <algorithm>

#include "document/COrvexDoc.h"
#include "document/FitDialogs.h"
#include "platform/Format.h"

namespace orvex {

// Builds one text from the document's state and hands it to the UI in a single call at the end.
// The 3D flag picks the layout: ranges, region and current row and column for a spectrum, or the
// working copy's points, region area and fit settings for a curve. Ranges are refreshed first
// because the text prints stored limits.
void COrvexDoc::ShowDataSummary() {
    // Only what changed is scanned again, so that the summary after every
    // key press stays cheap with a full spectrum loaded.
    UpdateChangedRanges();
    std::string s;
    s.reserve(512);
    if (m_b3D != 0) {
        AppendFormat(s, "文件名：%s     \r\n", m_strTitle3D.c_str());
        if (m_bXIsTemp != 0)
            s += m_tempUnit != 0 ? "X轴为温度（℃），Y轴为波长（nm）\r\n" : "X轴为温度（K），Y轴为波长（nm）\r\n";
        else
            s += m_tempUnit != 0 ? "X轴为波长（nm），Y轴为温度（℃）\r\n" : "X轴为波长（nm），Y轴为温度（K）\r\n";
        AppendFormat(s, "X：%d-%d，Y：%d-%d ,Z：%d-%d\r\n", m_3DRangeXMin, m_3DRangeXMax, m_3DRangeYMin, m_3DRangeYMax,
                     m_3DRangeZMin, m_3DRangeZMax);
        AppendFormat(s, "X数据点：%d，选中范围%d-%d        Y数据点：%d \r\n", m_3DCols, m_3DRegionStart, m_3DRegionEnd,
                     m_3DRows);
        s += m_b3DBackground != 0 ? "本底光谱已经载入。\r\n" : "本底光谱未载入。\r\n";
        // Only the array indexes are clamped; the text prints the unclamped position, so a current
        // row of -1 shows as -1 with row 0's range.
        const int row = std::clamp(m_3DCurRow, 0, kMaxRows - 1);
        const int col = std::clamp(m_3DCurCol, 0, kMaxCols - 1);
        AppendFormat(s, "当前曲线%d范围：%d-%d\r\n", m_3DCurRow, m_3DArrA[row], m_3DArrB[row]);
        AppendFormat(s, "当前点%d范围：%d-%d\r\n", m_3DCurCol, m_3DArrC[col], m_3DArrD[col]);
    } else {
        // A plain sum of Y over the region, both ends included and not scaled by X spacing: points
        // 3 to 5 give y[3] + y[4] + y[5].
        const float area = RegionArea();
        AppendFormat(s, "发光曲线第%d条，总计%d条，文件名：%s     \r\n", m_2DPrevCurve, m_2DFiles,
                     m_2DFileName[CurrentSlot()].c_str());
        AppendFormat(s, "数据点：%d，当前数据点：%d。    感兴趣区第%d-%d点，面积%g。 \r\n", m_points, m_2DPrevPoint,
                     m_2DStartPoint, m_2DEndPoint, area);
        AppendFormat(s, "X：%d-%d，Y：%d-%d\r\n", m_2DViewXMin, m_2DViewXMax, m_2DViewYMin, m_2DViewYMax);
        if (m_fitpeaknum != 0) {
            AppendFormat(s, "拟合方程选择：%d,参数%d个，峰%d个，\r\n", m_fitFunc, m_fitparanum, m_fitpeaknum);
            // The Poisson text names no weight variable or exponent, since its variance comes from
            // the model. The other two print both, with nonzero m_weightVar meaning Y and zero
            // meaning X.
            if (CurveLoss() == FitLoss::Poisson)
                s += "采用泊松最大似然拟合，方差为模型值\r\n";
            else if (CurveLoss() == FitLoss::L1)
                AppendFormat(s,
                             m_weightVar != 0 ? "采用最小绝对偏差拟合；Y作为权重因子的变量，指数为%g\r\n"
                                              : "采用最小绝对偏差拟合；X作为权重因子的变量，指数为%g\r\n",
                             m_weightExp);
            else
                AppendFormat(s,
                             m_weightVar != 0 ? "采用Y作为权重因子的变量，指数为%g\r\n"
                                              : "采用X作为权重因子的变量，指数为%g\r\n",
                             m_weightExp);
        }
    }
    m_ui.SetDataSummary(s);
}

}  // namespace orvex
