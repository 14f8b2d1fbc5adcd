/*
 * Runs two dialogs in turn and calls ExportFigure once both are accepted; leaving either one ends
 * the command quietly, with the remembered size unchanged.
 */
#include "picture/ExportCommand.h"

#include <optional>

#include "document/COrvexDoc.h"
#include "picture/FigureExport.h"
#include "view/COrvexView.h"

namespace orvex {

void OnExportPicture(COrvexDoc& doc, COrvexView& view, CPictureSize& size) {  // 32922
    Ui& ui = doc.GetUi();
    FileDialogOptions options;
    options.filter = "PNG 图像 (*.png)|*.png|SVG 图形 (*.svg)|*.svg|PDF 文档 (*.pdf)|*.pdf||";
    options.defaultExt = "png";
    const std::string& name = doc.m_b3D != 0 ? doc.m_strTitle3D : doc.m_2DFileName[doc.CurrentSlot()];
    const std::size_t slash = name.find_last_of('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    // Cut at the first dot: "/data/a.b.txt" is offered as "a"; a name without a dot stays whole.
    options.initialName = base.substr(0, base.find('.'));
    options.overwritePrompt = true;
    const std::optional<std::string> path = ui.SaveFileDialog(options);
    if (!path) return;
    // The form gets a copy, so cancelling leaves the caller's size alone; an accepted size is kept
    // even when the export then fails.
    CPictureSize chosen = size;
    DialogForm form = PictureSizeForm(chosen);
    if (!ui.RunDialog(form)) return;
    size = chosen;
    const std::string problem = ExportFigure(view, FigureOptionsOf(doc), size, *path);
    if (!problem.empty()) ui.MessageBox("导出图形失败（" + *path + "）：" + problem);
}

}  // namespace orvex
