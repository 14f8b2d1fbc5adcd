// The window's "导出图形..." (32922): the file (its extension chooses PNG,
// SVG or PDF) and the picture's size are asked for, then the figure of what
// the view shows is written; a failure is said in a message box.
#pragma once

#include "view/Figure.h"

namespace orvex {

class COrvexDoc;
class COrvexView;

// size: the last size chosen, offered again and kept.
void OnExportPicture(COrvexDoc& doc, COrvexView& view, CPictureSize& size);

}  // namespace orvex
