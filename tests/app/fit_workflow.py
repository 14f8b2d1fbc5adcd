"""A glow curve fitted in the real window from start to end, as a user does
it: a peak added by hand, one of its parameters typed, spun and locked,
four peaks placed automatically, the fit of the current curve watched while
keys and menus still answer, stopped, its files written, undone, and a fit
of all three stored curves, the initial rise and a dose response over
them, and a background term switched on and edited in the bar.  Screenshots go into the artefact folder.
    fit_workflow.py ARTEFACT-DIR WORK-DIR"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_driver import (click, enabled, find, find_all, press, press_menu_later, set_text, text,  # noqa: E402
                          wait_for)
from window_workflow import Workflow, key  # noqa: E402

out_dir, work_dir = sys.argv[1], sys.argv[2]
w = Workflow(out_dir, work_dir)
app, frame = w.app, w.frame
ok, check, command, top_window, log, shot = w.ok, w.check, w.command, w.top_window, w.log, w.shot
found = {}  # a control keeps its accessible object while it lives


def control(id_):
    if id_ not in found:
        found[id_] = find(fit_bar, "control %d" % id_, description=str(id_))
    return found[id_]


def bar(id_):
    acc = control(id_)
    return acc.name if acc.getRoleName() == "push button" else text(acc)


def type_file_name(path):
    # The save dialog's file name field has the focus; the dialog's tree is large.
    top_window("dialog", "另存为")
    key("ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "5", path], check=True)
    key("Return")


def save_as(path):
    type_file_name(path)
    wait_for(path, lambda: os.path.exists(path) and os.path.getsize(path) > 0)


def rows():
    return [bar(i) for i in (1122, 1126, 1127, 1130, 1131)]


fit_bar = find(frame, "the fit dialog bar", role="frame", name="FitDialogBar")
check("glow-quartz.orx(二维3/3)" in frame.name, "the quartz curve is the third of three stored curves")

# ---- A peak by hand -------------------------------------------------------
press(command("增加拟合峰"))
wait_for("peak 0 in the bar", lambda: bar(1120) == "0" and bar(1122) != "")
check(rows()[3] == "1.5" and bar(1114) == "Lock", "增加拟合峰 shows the new peak's parameters: %s" % rows())
amplitude = float(rows()[2])
set_text(control(1122), "1.3")
press(control(1119))
wait_for("row 0 confirmed", lambda: bar(1122) == "1.3")
ok("a value typed into row 0 is kept by Confirm")
click(control(1126))
wait_for("row 1 current", lambda: bar(1121) == "1")
set_text(control(1126), "13")
key("Return")
wait_for("row 1 committed by Enter", lambda: bar(1126) == "13")
ok("Enter in a row commits like Confirm")
press(control(1114))
wait_for("row 1 locked", lambda: bar(1126) == "13*" and bar(1114) == "Unlock")
ok("Lock marks the parameter with * and the button reads Unlock")
press(control(1114))
wait_for("row 1 unlocked", lambda: bar(1126) == "13" and bar(1114) == "Lock")
up_arrow = find(find(fit_bar, role="filler", name="row 2 spin"), role="push button")
press(up_arrow)
wait_for("row 2 current", lambda: bar(1121) == "2")
step = float(bar(1123))
wait_for("row 2 spun up", lambda: abs(float(bar(1127)) / amplitude - step) < 1e-4)
ok("the row's up arrow multiplies by the step (%g): %s -> %s" % (step, amplitude, bar(1127)))
press(command("删除拟合峰"))
wait_for("no peak left", lambda: not enabled(command("删除拟合峰")))
ok("删除拟合峰 leaves no peak, and the command is greyed")

# ---- Four peaks placed automatically --------------------------------------
press_menu_later("自动设置初始峰")
dialog = top_window("dialog", "自动设置初始峰")
set_text(find(dialog, role="text"), "4")
press(find(dialog, role="push button", name="确定"))
wait_for("four peaks placed", lambda: "自动设置初始峰: 4 个峰" in log())
ok("自动设置初始峰 placed four peaks and wrote them into the log")
spin_up = find(find(fit_bar, role="filler", name="peak spin"), role="push button")
for n in range(1, 4):
    press(spin_up)
    wait_for("peak %d" % n, lambda: bar(1120) == str(n))
press(spin_up)
time.sleep(0.3)
check(bar(1120) == "3", "the peak spin steps to the last peak and stops there")
# The last peak's activation energy spun up twice: the fit has something
# to do.
energy_up = find(find(fit_bar, role="filler", name="row 0 spin"), role="push button")
energy = float(bar(1122))
for _ in range(2):
    press(energy_up)
wait_for("the energy spun up", lambda: abs(float(bar(1122)) / float(bar(1123)) ** 2 / energy - 1) < 1e-3)
before_fit = rows()
shot("fit-start.png")

# ---- The fit of the current curve ----------------------------------------
# It runs in idle time, the window answering, and ends by itself once it
# has converged (the rule of orvex-tool), with the peak lines, the quality
# line and its status in the log.
about = command("关于 HALVORIN...")
press(command("拟合当前曲线"))
latencies = []
end = time.time() + 120
while time.time() < end and "拟合状态：" not in log().split("自动设置初始峰")[-1]:
    t0 = time.time()
    log()
    latencies.append(time.time() - t0)
    time.sleep(0.05)
final = log().split("自动设置初始峰")[-1]
check("拟合状态：" in final, "the fit of the current curve ends by itself")
check(max(latencies) < 1.0, "the window answers while the fit runs (slowest answer %.0f ms of %d)"
      % (1000 * max(latencies), len(latencies)))
check("拟合已收敛" in final and "拟合状态：fitted" in final and "第 3 峰位" in final,
      "it converged, and the log says so, fitted, with the peak lines")
fom = float(re.findall(r"FOM=([0-9.e+-]+)%", final)[-1])
ok("the fit ends with the quality line (FOM %g %%)" % fom)
check(fom < 10, "the four-peak fit of the quartz curve is good (FOM %g %% below 10 %%)" % fom)
subprocess.run(["xdotool", "mousemove", "600", "450", "click", "1"], check=True)
t0 = time.time()
key("alt+h")
wait_for("the help menu open", lambda: about.getState().contains(__import__("pyatspi").STATE_SHOWING))
key("Escape")
ok("a menu opens after the fit (%.0f ms)" % (1000 * (time.time() - t0)))
time.sleep(0.5)
shot("fit-result.png")
diff = subprocess.run(["compare", "-metric", "AE", os.path.join(out_dir, "fit-start.png"),
                       os.path.join(out_dir, "fit-result.png"), "null:"],
                      capture_output=True, text=True).stderr.strip()
check(float(diff.split()[0]) > 50, "the fitted peaks moved on the plot (%s pixels changed)" % diff)

# ---- The fit's files -------------------------------------------------------
params = os.path.join(work_dir, "quartz_fitpara.csv")
press_menu_later("输出拟合参数")
save_as(params)
with open(params, encoding="gbk") as f:
    lines = f.read().split("\n")
check(lines[0].startswith("文件名,X,参数0,参数1,参数2,参数3,峰位,峰高,峰面积") and len(lines) == 4,
      "输出拟合参数 writes a header and one row per stored curve")
quartz = lines[3].split(",")
check(len(quartz) == 2 + 4 * 7 and all(float(v) > 0 for v in quartz[2:]), "the quartz row holds four fitted peaks")
data = os.path.join(work_dir, "quartz_fitdata.csv")
press_menu_later("输出拟合数据")
save_as(data)
with open(data, "rb") as f:
    check(f.read().count(b"\r\n") >= 200, "输出拟合数据 writes the fitted curve point by point")

# ---- The results table and the picture for publication ---------------------
table = os.path.join(work_dir, "quartz_results.csv")
press_menu_later("输出拟合结果表...")
save_as(table)
with open(table, encoding="utf-8") as f:
    table_rows = [line.split(",") for line in f.read().splitlines()]
check(table_rows[0][:6] == ["file", "record", "curve", "model", "peak", "Tm (K)"],
      "输出拟合结果表 writes named columns")
quartz_rows = [r for r in table_rows[1:] if r[2] == table_rows[-1][2]]
check(len(quartz_rows) == 4 and [r[4] for r in quartz_rows] == ["0", "1", "2", "3"]
      and all(float(a[5]) <= float(b[5]) for a, b in zip(quartz_rows, quartz_rows[1:])),
      "the table holds the quartz curve's four peaks in order of temperature")
picture = os.path.join(work_dir, "quartz.png")
press_menu_later("导出图形...")
type_file_name(picture)
size_dialog = top_window("dialog", "导出图形")
time.sleep(0.3)
shot("export-picture-dialog.png")
press(find(size_dialog, role="push button", name="确定"))
wait_for(picture, lambda: os.path.exists(picture) and os.path.getsize(picture) > 1000)
with open(picture, "rb") as f:
    head = f.read(24)
check(head[:8] == b"\x89PNG\r\n\x1a\n" and int.from_bytes(head[16:20], "big") == 1890
      and int.from_bytes(head[20:24], "big") == 1181,
      "导出图形 writes a PNG of 160 x 100 mm at 300 DPI")
subprocess.run(["cp", picture, os.path.join(out_dir, "exported-quartz.png")], check=True)

# The print preview shows the same figure on a white page.
press_menu_later("打印预览")


def preview_window():
    app.clear_cache()
    return next((w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
                 if w is not None and w.getRoleName() in ("dialog", "frame") and "预览" in (w.name or "")), None)


wait_for("the print preview", preview_window)
time.sleep(1.0)
shot("print-preview.png")
key("Escape")
wait_for("the print preview to close", lambda: preview_window() is None)

# ---- Undo and Redo ----------------------------------------------------------
def menu_name(item):
    return item.name.split("\t")[0]


def same_rows(a, b):
    return all(abs(float(x) - float(y)) <= 1e-5 * abs(float(y)) for x, y in zip(a[:4], b[:4]))


after_fit = rows()
undo, redo = command("撤消"), command("重做")
check(menu_name(undo) == "撤消 拟合当前曲线", "the undo item names the fit: %s" % menu_name(undo))
press(undo)
wait_for("the curve before the fit", lambda: same_rows(rows(), before_fit))
ok("撤消 brings back the peaks from before the fit")
wait_for("the redo item naming the fit", lambda: menu_name(redo) == "重做 拟合当前曲线")
press(redo)
wait_for("the fitted peaks again", lambda: same_rows(rows(), after_fit))
ok("重做 brings back the fitted peaks")
# The keys reach the window's commands from the plot (an edit box of the
# bar keeps Ctrl+Z for its own text).
subprocess.run(["xdotool", "mousemove", "600", "450", "click", "1"], check=True)
key("ctrl+z")
wait_for("Ctrl+Z undoing the fit", lambda: same_rows(rows(), before_fit))
key("ctrl+y")
wait_for("Ctrl+Y redoing it", lambda: same_rows(rows(), after_fit))
ok("Ctrl+Z and Ctrl+Y undo and redo the fit")

# ---- All three curves ------------------------------------------------------
fits_before = log().count("FOM=")
press_menu_later("拟合多条曲线")
dialog = top_window("dialog", "拟合多条曲线")
walk_choice = find(dialog, role="radio button", name="逐条往返拟合（当前的峰和参数）")
check(walk_choice.getState().contains(__import__("pyatspi").STATE_CHECKED),
      "拟合多条曲线 asks, the walk to and fro chosen")
press(find(dialog, role="push button", name="确定"))


def walked():
    return log().count("FOM=") >= fits_before + 7 and not enabled(command("停止拟合"))


def visits():
    return [int(c) for c in re.findall(r"拟合第 (\d) 条曲线：", log())]


# Forth and back over the three curves: seven visits, each with its fit,
# and the walk ends by itself.
wait_for("a fit of each curve", walked, timeout=120)
check(len(visits()) == 7 and len(set(visits())) == 3,
      "the log names each visit's curve: seven visits over the three curves (%s)" % visits())
ok("拟合多条曲线 fits the curves one after another (%d fits) and ends" % (log().count("FOM=") - fits_before))
params_all = os.path.join(work_dir, "all_fitpara.csv")
press_menu_later("输出拟合参数")
save_as(params_all)
with open(params_all, encoding="gbk") as f:
    rows_all = f.read().split("\n")[1:]
positions = [[float(v) for v in r.split(",")[2:]][4::7] for r in rows_all]
check(len(rows_all) == 3 and all(len(p) == 4 and min(p) > 0 for p in positions),
      "every curve holds four fitted peaks, also the one that had none (positions %s)"
      % [[round(v) for v in p] for p in positions])
check(len(set(r.split(",", 2)[2] for r in rows_all)) == 3, "each curve has results of its own")

# ---- The analyses: the initial rise and a dose response over the curves ----
def view_brightness():
    """The mean brightness (0..1) of a patch of the view around (600, 450)."""
    probe = os.path.join(work_dir, "view-probe.png")
    subprocess.run(["import", "-window", "root", "-crop", "200x100+500+400", probe], check=True)
    return float(subprocess.run(["convert", probe, "-format", "%[fx:mean]", "info:"],
                                capture_output=True, text=True, check=True).stdout)


def analysis_shown(title, result, screenshot):
    """The analysis' report under its title in the log, its plot in the view."""
    wait_for(title + " in the log", lambda: result in log().split(title + ":")[-1])
    wait_for("its plot in the view", lambda: view_brightness() > 0.9)
    time.sleep(0.3)
    shot(screenshot)


analysis_plot = command("显示分析图")
check(not enabled(analysis_plot), "显示分析图 is greyed before any analysis")
press_menu_later("初始上升法...")
dialog = top_window("dialog", "初始上升法")
press(find(dialog, role="push button", name="确定"))
analysis_shown("初始上升法", "initial rise", "initial-rise.png")
rise = re.findall(r"E ([0-9.]+) ± ([0-9.e+-]+) eV", log().split("初始上升法:")[-1])
check(len(rise) == 1 and 0.3 < float(rise[0][0]) < 3, "初始上升法 gives E of the current curve: %s" % rise)
check(enabled(analysis_plot) and enabled(command("输出分析结果表...")),
      "the analysis' plot and table commands are served once there is an analysis")
subprocess.run(["xdotool", "mousemove", "600", "450", "click", "1"], check=True)
wait_for("the data again after a click", lambda: view_brightness() < 0.6)
press(analysis_plot)
wait_for("the plot again from 显示分析图", lambda: view_brightness() > 0.9)
rise_table = os.path.join(work_dir, "rise.csv")
press_menu_later("输出分析结果表...")
save_as(rise_table)
with open(rise_table, encoding="utf-8") as f:
    check(f.readline().startswith("curve,T1 (K),T2 (K),"), "输出分析结果表 writes the initial rise's table")
key("Escape")
subprocess.run(["xdotool", "mousemove", "600", "450", "click", "1"], check=True)
wait_for("the data again", lambda: view_brightness() < 0.6)

# Doses typed for the three curves (10 and 20 Gy, the third natural), the
# counts in a window as the signal, a line through the origin.
press_menu_later("剂量响应...")
dialog = top_window("dialog", "剂量响应")
press(find(dialog, role="radio button", name="温度窗内的计数和"))
press(find(dialog, role="radio button", name="过原点的线性"))
window_edits = find_all(dialog, role="text")  # Tm, tolerance, T1, T2
set_text(window_edits[2], "0")
set_text(window_edits[3], "5000")
press(find(dialog, role="push button", name="确定"))
dialog = top_window("dialog", "各曲线的剂量")
edits = find_all(dialog, role="text")
checks_natural = find_all(dialog, role="check box")
check(len(edits) == 3 and len(checks_natural) == 3, "the dose table has a row for each curve")
set_text(edits[0], "10")
set_text(edits[1], "20")
if not checks_natural[2].getState().contains(__import__("pyatspi").STATE_CHECKED):
    press(checks_natural[2])
press(find(dialog, role="push button", name="确定"))
analysis_shown("剂量响应", "natural, signal", "dose-response.png")
de = re.findall(r"De ([0-9.e+-]+) Gy", log().split("剂量响应:")[-1])
check(len(de) == 1, "剂量响应 gives the natural curve's equivalent dose: %s Gy" % de)
wait_for("the typed doses as one undo step", lambda: menu_name(undo) == "撤消 剂量响应")
ok("the typed doses are one undo step")
# 导出图形 draws the plot that is shown.
dose_svg = os.path.join(work_dir, "dose.svg")
press_menu_later("导出图形...")
type_file_name(dose_svg)
press(find(top_window("dialog", "导出图形"), role="push button", name="确定"))
wait_for(dose_svg, lambda: os.path.exists(dose_svg) and os.path.getsize(dose_svg) > 1000)
with open(dose_svg, encoding="utf-8") as f:
    svg = f.read()
check("<svg" in svg and "剂量" in svg and "Gy)" in svg, "导出图形 writes the dose response's plot while it is shown")
subprocess.run(["xdotool", "mousemove", "600", "450", "click", "1"], check=True)

# ---- A background term, edited in the bar ------------------------------------
press_menu_later("拟合函数")
dialog = top_window("dialog", "选择拟合函数")
press(find(dialog, role="radio button", name="指数 a+b·exp(T/c)"))
press(find(dialog, role="push button", name="确定"))
peak_rows = rows()


def background_shown():
    # The dialog's answer reaches the document after the dialog has closed:
    # until then peak number 4 is corrected back to the last peak.
    set_text(control(1120), "4")
    time.sleep(0.2)
    return rows()[3] == "" and rows()[0] != ""


wait_for("the background in the bar", background_shown)
check(rows()[:3] != peak_rows[:3], "peak number 4, one past the last peak, shows the background: %s" % rows())
c_before = float(rows()[2])
press(find(find(fit_bar, role="filler", name="row 2 spin"), role="push button"))
wait_for("the background's c spun up", lambda: float(bar(1127)) > c_before)
ok("the background's c spins like a peak's parameter: %s -> %s" % (c_before, bar(1127)))
set_text(control(1120), "3")
wait_for("the last peak again", lambda: rows()[3] != "")
ok("peak number 3 shows the last peak again")
w.done()
