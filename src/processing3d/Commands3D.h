// The commands of 3D processing as functions on the document: they ask
// through its Ui, take the undo snapshot, call the kernels and redraw.
#pragma once

#include <string>

#include "processing3d/Dialogs3D.h"

namespace orvex {

class COrvexDoc;

// Axes, compression and smoothing
void OnCompressWavelength(COrvexDoc& doc);   // 32842
void OnCompressTemperature(COrvexDoc& doc);  // 32909
void OnSmoothWavelength(COrvexDoc& doc);     // 32838
void OnSmoothTemperature(COrvexDoc& doc);    // 32837

// Background
void OnAutoBackground3D(COrvexDoc& doc);      // 32849
void OnSetBackground3D(COrvexDoc& doc);       // 32901
void OnSubtractBackground3D(COrvexDoc& doc);  // 32902
void OnClearBackground3D(COrvexDoc& doc);     // 32903

// Intensity correction, fusion, 3D to 2D
void OnCorrectIntensity(COrvexDoc& doc);  // 32861
void OnFuseData(COrvexDoc& doc);          // 32908
void OnRegionTo2D(COrvexDoc& doc);        // 32844

// The pipeline: its dialog with `settings` as the initial values (kept
// when confirmed), then RunPipeline3D.
void OnDataProcessing(COrvexDoc& doc, C3Ddefault& settings);  // 32889
// Why the pipeline cannot run with these settings (a window whose start
// lies beyond its end); empty when it can.
std::string PipelineRefusal(const C3Ddefault& settings);
// The pipeline's steps after the dialog, from the undo snapshot to the
// summary in the message log.
void RunPipeline3D(COrvexDoc& doc, const C3Ddefault& settings);

}  // namespace orvex
