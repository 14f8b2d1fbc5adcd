/*
 * Describes the controls of two 3D dialogs, each bound to a member of the caller's struct, which
 * must therefore outlive the form.
 */
#include "processing3d/Dialogs3D.h"

namespace orvex {

// The order of the radio labels fixes the meaning of m_mode (0, 1, 2), so reordering them would
// change what a stored mode selects.
DialogForm MinusBGForm(CMinusBGDlg& d) {
    return {164,
            "三维数据自动扣除本底",
            {RadioField(1135, "", {"消除横条纹", "消除纵条纹", "两者皆消除"}, d.m_mode), LabelField("本底数据选取范围"),
             IntFieldIn(1138, "", d.m_waveFrom, 100, 1200), Beside(IntFieldIn(1139, "", d.m_waveTo, 100, 1200)),
             Beside(LabelField("（波长）")), IntFieldIn(1140, "", d.m_curveFrom, 0, 999),
             Beside(IntFieldIn(1141, "", d.m_curveTo, 0, 999)), Beside(LabelField("（曲线数）"))}};
}

// Limits apply to each field alone: an x window of 900 to 300 fits both ranges here and is refused
// only later, by PipelineRefusal.
DialogForm Default3DForm(C3Ddefault& d) {
    using namespace pipelinefield;
    // The compression counts are numbers of halvings, so 3 takes 1024 columns down to 128.
    return {
        156,
        "三维谱图数据处理",
        {LabelField("警告：为保留原始数据，请将现有数据保存！"),
         IntFieldIn(kSpikeRatio, "消噪参数", d.m_spikeRatio, 2, 20),
         IntFieldIn(kRange, "范围参数(1/n～(n-1)/n)", d.m_rangeParam, 3, 20),
         IntField(kBackground, "减固定本底", d.m_background),
         IntFieldIn(kCompressX, "x轴压缩次数", d.m_xCompress, 0, 5),
         IntFieldIn(kCompressY, "y轴压缩次数", d.m_yCompress, 0, 5),
         IntFieldIn(kSmoothX, "x轴平滑次数", d.m_xSmooth, 0, 4), IntFieldIn(kSmoothY, "y轴平滑次数", d.m_ySmooth, 0, 5),
         IntFieldIn(kFromX, "x轴截取范围", d.m_xFrom, 0, 1000), Beside(IntFieldIn(kToX, "", d.m_xTo, 0, 2000)),
         CheckField(kCorrect, "强度校正", d.m_correct), IntFieldIn(kFromY, "y轴截取范围", d.m_yFrom, -200, 1000),
         Beside(IntFieldIn(kToY, "", d.m_yTo, -200, 1000)),
         FloatFieldIn(kZFactor, "z轴修正系数（乘）", d.m_zFactor, 0.0001, 10),
         CheckField(kTempFit, "温度拟合", d.m_tempFit)}};
}

}  // namespace orvex
