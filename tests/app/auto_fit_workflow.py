"""The automatic fit in the real window, as a user runs it on a reference
glow curve: its heating rate entered, "自动拟合..." with the dialog's
defaults against orvex-tool fit --auto any on the same file, Cancel of a
longer one leaving the fit as it was, and Undo giving back the curve
without peaks.
    auto_fit_workflow.py ARTEFACT-DIR CURVE ORVEX-TOOL"""
import json
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_driver import enabled, find, find_all, press, press_menu_later, set_text, wait_for  # noqa: E402
from window_workflow import Workflow  # noqa: E402

out_dir, curve, tool = sys.argv[1], sys.argv[2], sys.argv[3]
w = Workflow(out_dir, os.path.dirname(curve))
check, command, top_window, log = w.check, w.command, w.top_window, w.log


def last_fit():
    """The peaks' maxima (lowest first) and FOM of the last automatic fit in the log."""
    report = log().split("自动拟合：")[-1]
    tm = sorted(float(v) for v in re.findall(r"第 \d+ 峰位:\s+([0-9.e+-]+)", report))
    fom = re.findall(r"\nFOM=([0-9.e+-]+)%", "\n" + report)
    return tm, float(fom[-1]) if fom else None


def ok_button(dialog):
    return find(dialog, role="push button", name="确定")


# The curve's heating rate, as the refusal of a kinetics model asks.
press_menu_later("数据设置选项")
dialog = top_window("dialog", "属性")
set_text(find_all(dialog, role="text")[0], "5")
press(ok_button(dialog))
time.sleep(0.3)

# ---- "自动拟合..." with its defaults against orvex-tool ----------------------
expected = json.loads(subprocess.run([tool, "fit", "--json", "--heating-rate", "5", "--auto", "any", curve],
                                     capture_output=True, text=True, check=True).stdout)["files"][0]
tool_tm = sorted(p["Tm"] for p in expected["peaks"])
check(not enabled(command("删除拟合峰")), "the reference curve starts without peaks")
press_menu_later("自动拟合...")
dialog = top_window("dialog", "自动拟合")
check(find(dialog, role="radio button", name="自动（按信息准则 BIC）").getState().contains(
    __import__("pyatspi").STATE_CHECKED), "the dialog offers the count by the criterion")
press(ok_button(dialog))
wait_for("the automatic fit's status", lambda: "拟合状态：" in log().split("自动拟合：")[-1], timeout=120)
tm, fom = last_fit()
check("拟合状态：fitted" in log().split("自动拟合：")[-1], "the automatic fit ends fitted")
check(len(tm) == len(tool_tm) and all(abs(a - b) <= 0.05 for a, b in zip(tm, tool_tm)),
      "the window's peaks are orvex-tool's within 0.05 K: %s against %s" % (tm, [round(v, 3) for v in tool_tm]))
check(fom is not None and abs(fom - expected["FOM"]) <= 0.005 * expected["FOM"],
      "the window's FOM %s %% is orvex-tool's %.6g %% within 0.5 %%" % (fom, expected["FOM"]))
undo = command("撤消")
wait_for("the undo item naming the automatic fit", lambda: undo.name.split("\t")[0] == "撤消 自动拟合")
w.shot("auto-fit-result.png")

# ---- Cancel: ten peaks from 64 starts each, stopped in the progress box -----
log_before = log()
press_menu_later("自动拟合...")
dialog = top_window("dialog", "自动拟合")
press(find(dialog, role="radio button", name="指定"))
edits = find_all(dialog, role="text")  # the count, the starts
set_text(edits[0], "10")
set_text(edits[1], "64")
press(ok_button(dialog))
box = wait_for("the progress box", lambda: next(
    (b for b in find_all(w.app, role="push button", name="取消")), None), timeout=30)
w.shot("auto-fit-progress.png")
press(box)
wait_for("the cancelled fit in the log", lambda: "自动拟合已取消，曲线未改变。" in log())
check(last_fit() == (tm, fom) and log().count("自动拟合：") == log_before.count("自动拟合："),
      "Cancel stores nothing: the last fit is the one before")
check(undo.name.split("\t")[0] == "撤消 自动拟合" and enabled(command("删除拟合峰")),
      "after Cancel the undo item and the peaks are those of the fit before")

# ---- Undo: the curve as it was before the automatic fit ---------------------
press(undo)
wait_for("the peaks gone", lambda: not enabled(command("删除拟合峰")))
check(True, "撤消 gives back the curve without peaks")
w.done()
