// The temperature scale and the run settings: calibration by two points,
// the heating rate and unit, 2D or 3D data.
#include <algorithm>

#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"
#include "processing2d/Commands2D.h"
#include "processing2d/Dialogs2D.h"
#include "processing2d/RegionKernels.h"

namespace orvex {

// Picks the axis, its storage size, point count and region by the data mode, so that one dialog
// and one kernel serve both the spectrum and the curve. The dialog starts from the region's ends
// and the temperatures they have now.
void OnCalibrateTemperature(COrvexDoc& d) {  // 32898
    float* axis;
    int n, first, last, size;
    if (d.m_b3D != 0) {
        if (d.m_bXIsTemp == 0) {
            d.GetUi().ErrorSound();
            d.m_strInfo += "\r\n无法在该模式下显示升温曲线。请将X轴切换为温度后再试。";
            d.RefreshInfoPane(0);
            return;
        }
        axis = d.m_3DXAxis;
        size = kMaxCols;
        n = d.m_3DCols;
        first = d.m_3DRegionStart;
        last = d.m_3DRegionEnd;
    } else {
        axis = d.m_x;
        size = kMaxPoints;
        n = d.m_points;
        first = d.m_2DStartPoint;
        last = d.m_2DEndPoint;
    }
    // Only the read of the axis is clamped: a region start of -1 reads entry 0, while the dialog
    // still receives -1.
    CCalibrtTemp dlg{first, last, axis[std::clamp(first, 0, size - 1)], axis[std::clamp(last, 0, size - 1)]};
    DialogForm form = CalibrtTempForm(dlg);
    if (!d.GetUi().RunDialog(form)) return;
    // Equal points define no line. Leaving before the snapshot keeps a command that changes
    // nothing out of Undo.
    if (dlg.m_p1 == dlg.m_p2) return;
    d.TakeUndoSnapshot(32898, d.m_b3D != 0 ? CUndoScope{{UndoPart::SpectrumHead}} : d.CurveScope());
    // The count is held within the storage, as the kernel writes n entries without a check of its
    // own.
    CalibrateAxis(axis, std::clamp(n, 0, size), dlg.m_p1, dlg.m_t1, dlg.m_p2, dlg.m_t2);
    if (d.m_b3D != 0) d.MarkSpectrumChanged();
    d.UpdateChangedRanges();
    d.GetUi().RedrawAllViews();
}

void OnRunParameters(COrvexDoc& d) {  // 32771
    CSettings dlg{0, 0, d.m_heatRate};
    DialogForm form = SettingsForm(dlg);
    if (!d.GetUi().RunDialog(form)) return;
    // The curve's scope alone is not enough, because the rate is also written into the spectrum's
    // header below.
    CUndoScope scope = d.CurveScope();
    scope.push_back({UndoPart::SpectrumHead});
    d.TakeUndoSnapshot(32771, scope);
    d.m_heatRate = dlg.m_heatSpeed;
    // One byte of 0.1 K/s: a rate above 25.5 K/s keeps the largest the byte
    // holds instead of wrapping round to a small one.
    const int tenths = static_cast<int>(d.m_heatRate * 10);
    // A rate of 2.5 stores 25, one of 30 gives 300 and stores 255, and a negative one stores 0.
    d.m_3DHeader[hdr::kRate2] = static_cast<std::uint8_t>(std::clamp(tenths, 0, 255));
    d.GetUi().RedrawAllViews();
}

void OnDataSettings(COrvexDoc& d) {  // 32904
    CHeatRate dlg{d.m_heatRate, d.m_tempUnit != 0 ? 1 : 0};
    DialogForm form = HeatRateForm(dlg);
    if (!d.GetUi().RunDialog(form)) return;
    // The comparison has to come before the assignment below, which would make both sides equal.
    if (dlg.m_rate != d.m_heatRate) d.TakeUndoSnapshot(32904, d.CurveScope());
    d.m_heatRate = dlg.m_rate;
    d.m_tempUnit = dlg.m_unit == 1 ? 1 : 0;
}

// Yes and No both go on to the type dialog, and only Cancel ends the command here. The views are
// redrawn even when the type dialog is dismissed.
void OnDataType(COrvexDoc& d) {  // 32815
    const MsgResult answer =
        d.GetUi().MessageBox("本次操作可能导致数据丢失！\n要保存数据吗？", MsgButtons::YesNoCancel);
    if (answer == MsgResult::Cancel) return;
    if (answer == MsgResult::Yes) d.OnFileSaveAs();
    CTlclass dlg{d.m_b3D != 0 ? 1 : 0};
    DialogForm form = TlclassForm(dlg);
    if (d.GetUi().RunDialog(form)) {
        // The mode is brought to 0 or 1 before it is compared with the dialog's value; confirming
        // the same type takes no snapshot.
        if (dlg.m_type != (d.m_b3D != 0 ? 1 : 0)) d.TakeUndoSnapshot(32815, {{UndoPart::Mode}});
        d.m_b3D = dlg.m_type;
        d.UpdateTitle();
    }
    d.GetUi().RedrawAllViews();
}

}  // namespace orvex
