// The 3D data processing pipeline: one dialog, then fixed background,
// spikes along both axes, compression, windows, smoothing, intensity
// correction, contour display, the z factor and the summary in the log.
#include "platform/Format.h"
#include "processing2d/SmoothingKernels.h"
#include "processing3d/Background3DKernels.h"
#include "processing3d/ChannelKernels.h"
#include "processing3d/Commands3D.h"
#include "processing3d/IntensityKernels.h"
#include "processing3d/Smoothing3DKernels.h"
#include "processing3d/Matrix3D.h"

namespace orvex {

void OnDataProcessing(COrvexDoc& d, C3Ddefault& settings) {  // 32889
    C3Ddefault dlg = settings;
    DialogForm form = Default3DForm(dlg);
    if (!d.GetUi().RunDialog(form)) return;
    const std::string refusal = PipelineRefusal(dlg);
    if (!refusal.empty()) {
        d.GetUi().ErrorSound();
        d.GetUi().MessageBox(refusal);
        return;
    }
    settings = dlg;
    RunPipeline3D(d, settings);
}

std::string PipelineRefusal(const C3Ddefault& s) {
    if (s.m_xFrom > s.m_xTo) return Format("x轴截取范围%d-%d的起点大于终点，请重新设置参数。", s.m_xFrom, s.m_xTo);
    if (s.m_yFrom > s.m_yTo) return Format("y轴截取范围%d-%d的起点大于终点，请重新设置参数。", s.m_yFrom, s.m_yTo);
    return {};
}

void RunPipeline3D(COrvexDoc& d, const C3Ddefault& s) {
    // The snapshot, the fixed level and the spikes along the rows in one
    // pass: each row is done with all three while it is in the cache.
    const CMatrixRef m = MatrixOf(d);
    const auto level = static_cast<float>(s.m_background), ratio = static_cast<float>(s.m_spikeRatio);
    const bool undoable = d.ChangeSpectrumRowsWithUndo(32889, [m, level, ratio](int first, int end) {
        for (int r = first; r < end; ++r) {
            SubtractFixedLevel(m.Row(r), m.cols, level);
            RemoveSpikes(m.Row(r), 0, m.cols - 1, ratio);
        }
    });
    d.m_bContour = 0;
    d.m_3DRegionStart = 0;
    d.m_3DRegionEnd = d.Cols3D() - 1;
    // Along the temperature axis each wavelength channel is treated as the
    // same test on the transposed spectrum would treat it, without
    // transposing (so a spectrum of more than 2048 points is treated too);
    // the region of that orientation becomes every temperature point.
    RemoveColumnSpikes(MatrixOf(d), static_cast<float>(s.m_spikeRatio));
    d.m_3DRegionStartY = 0;
    d.m_3DRegionEndY = d.Rows3D() - 1;

    // A compression needs a pair; with one row or column left the remaining
    // passes are passed over.
    for (int i = 0; i < s.m_yCompress && d.Rows3D() >= 2; ++i) HalveSpectrumRows(d);
    for (int i = 0; i < s.m_xCompress && d.Cols3D() >= 2; ++i) HalveSpectrumColumns(d);
    if (s.m_xFrom < s.m_xTo) {
        const int k =
            KeepColumnsInWindow(MatrixOf(d), d.m_3DXAxis, static_cast<float>(s.m_xFrom), static_cast<float>(s.m_xTo));
        if (k > 1) {
            d.m_3DCols = k;
            d.m_3DRegionStart = 0;
            d.m_3DRegionEnd = k - 1;
        }
    }
    if (s.m_yFrom < s.m_yTo) {
        const int k =
            KeepRowsInWindow(MatrixOf(d), d.m_3DYAxis, static_cast<float>(s.m_yFrom), static_cast<float>(s.m_yTo));
        if (k > 1) d.m_3DRows = k;
    }
    if (s.m_ySmooth > 0) SmoothColumns(MatrixOf(d), 0, s.m_ySmooth);
    if (s.m_xSmooth > 0) SmoothRows(MatrixOf(d), 0, s.m_xSmooth);
    if (s.m_correct != 0) CorrectIntensities(MatrixOf(d), d.m_3DXAxis);
    d.m_bContour = 1;
    if (s.m_zFactor != 1.0f) ScaleIntensities(MatrixOf(d), s.m_zFactor);

    d.m_strInfo = Format(
        "已对3D数据做了如下处理：\r\n"
        "去本底，消除噪音，\r\n"
        "波长压缩%d次，温度压缩%d次，\r\n"
        "温度线性拟合，发光强度校准，\r\n"
        "按波长光滑%d次，按温度光滑%d次，\r\n"
        "保留波长为%d-%d、温度为%d-%d的数据，\r\n"
        "波长数据现为%d道，温度数据现为%d道。",
        s.m_xCompress, s.m_yCompress, s.m_xSmooth, s.m_ySmooth, s.m_xFrom, s.m_xTo, s.m_yFrom, s.m_yTo, d.m_3DCols,
        d.m_3DRows);
    if (!undoable) d.m_strInfo += COrvexDoc::kCannotUndo;  // the report takes the log's place: the line stays
    d.RefreshInfoPane(0);
    SpectrumChanged(d);
}

}  // namespace orvex
