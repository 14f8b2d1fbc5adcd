// The commands of 2D processing (and the region and editing commands the
// spectrum shares) as functions on the document: they ask through its Ui,
// take the undo snapshot, call the kernels and redraw.
#pragma once

namespace orvex {

class COrvexDoc;

// A command whose result would not be a finite number changes nothing and
// says so.
inline constexpr char kNotFiniteMessage[] = "计算结果超出数值范围（不是有限数），数据没有改变。";

// Data region
void OnRegionStart(COrvexDoc& doc);          // 32834
void OnRegionEnd(COrvexDoc& doc);            // 32835
void OnRegionCalculation(COrvexDoc& doc);    // 32836
void OnDeleteOutsideRegion(COrvexDoc& doc);  // 32862
void OnClearInsideRegion(COrvexDoc& doc);    // 32843
void OnMoveRegion(COrvexDoc& doc);           // 32853, 32854

// Smoothing and noise
void OnSmooth2D(COrvexDoc& doc);     // 32822
void OnRemoveNoise(COrvexDoc& doc);  // 32852

// 2D background
void OnTakeBackground(COrvexDoc& doc);      // 32820
void OnSubtractBackground(COrvexDoc& doc);  // 32819
void OnBackgroundLater(COrvexDoc& doc);     // 32856
void OnBackgroundEarlier(COrvexDoc& doc);   // 32855
void OnSmoothBackground(COrvexDoc& doc);    // 32821

// Temperature scale and settings
void OnCalibrateTemperature(COrvexDoc& doc);  // 32898
void OnRunParameters(COrvexDoc& doc);         // 32771
void OnDataSettings(COrvexDoc& doc);          // 32904
void OnDataType(COrvexDoc& doc);              // 32815

// Point and curve editing
void OnModifyPoint(COrvexDoc& doc);  // 32830
void OnDeletePoint(COrvexDoc& doc);  // 32831
void OnDeleteCurve(COrvexDoc& doc);  // 32832

}  // namespace orvex
