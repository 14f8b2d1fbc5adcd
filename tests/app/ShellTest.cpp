// The desktop shell on the offscreen platform: the command table's wiring,
// keys, bars, prompts, the close question, image sets, the form dialog and
// the idle calls.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPrinter>
#include <QDate>
#include <QProcess>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "PlacePeaks.h"
#include "CommandBinder.h"
#include "FitDialogBar.h"
#include "FormDialog.h"
#include "FormFixtures.h"
#include "ImageSets.h"
#include "InfoPanes.h"
#include "MainFrame.h"
#include "OrvexApp.h"
#include "Printing.h"
#include "picture/QtSurface.h"
#include "Translations.h"
#include "RecentFiles.h"
#include "Settings.h"
#include "SampleData.h"
#include "SpinArrows.h"
#include "ViewWidget.h"
#include "document/COrvexDoc.h"
#include "view/COrvexView.h"
#include "platform/BatchUi.h"
#include "processing3d/Dialogs3D.h"

using namespace orvex;

namespace {

// Acts on the next modal dialog once it is open.
void WhenModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

void ClickButton(QWidget* dialog, const QString& text) {
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->text() == text) {
            b->click();
            return;
        }
    QFAIL(qPrintable("no button " + text));
}

}  // namespace

class ShellTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<COrvexApp> app;
    QTemporaryDir samples;
    QStringList sampleFiles;

    CMainFrame* Frame() { return app->MainFrame(); }
    QAction* Action(int id) { return app->Commands().Action(id); }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        CBatchUi quiet(nullptr);
        for (const auto& p : WriteSampleFiles(samples.path().toStdString(), quiet))
            sampleFiles << QString::fromStdString(p);
        QCOMPARE(sampleFiles.size(), 4);
    }

    void init() {
        app = std::make_unique<COrvexApp>();
        QVERIFY(app->InitInstance({sampleFiles[0], sampleFiles[1]}));
        QVERIFY(QTest::qWaitForWindowExposed(Frame()));
        QApplication::setActiveWindow(Frame());
        QVERIFY(QTest::qWaitForWindowActive(Frame()));
        QTRY_VERIFY(Frame()->View()->Redraws() > 0);
    }

    void cleanup() {
        // Close without the question: the window is destroyed with the app.
        app.reset();
    }

    // The summary replaces only its changed lines, and shows what a whole
    // new text would; a text of other lines (or a CR, a line of its own in
    // the box) is set whole.  The boxes keep no edit history.
    void summaryShowsEachTextAsAWholeNewOneWould() {
        CInfoPane* pane = Frame()->InfoPane();
        const QStringList texts = {
            QString::fromUtf8("一\n二\n三"),
            QString::fromUtf8("一\n2\n三"),
            QString::fromUtf8("1\n2\n3"),
            QString::fromUtf8("1\n2"),
            QString::fromUtf8("1\rx\n2"),
            QString::fromUtf8("1\n2"),
            QString(),
            QString::fromUtf8("a\n\nb"),
        };
        for (const QString& t : texts) {
            pane->SetSummary(t);
            QPlainTextEdit whole;
            whole.setPlainText(t);
            QCOMPARE(pane->Summary()->toPlainText(), whole.toPlainText());
            QCOMPARE(pane->Summary()->document()->blockCount(), whole.document()->blockCount());
        }
        QVERIFY(!pane->Summary()->document()->isUndoAvailable());
        QVERIFY(!pane->Log()->document()->isUndoAvailable());
    }

    void startUpOpensTheNamedFilesWithTheirNames() {
        COrvexDoc& doc = app->Doc();
        QCOMPARE(doc.m_2DFiles, 2);
        QCOMPARE(QString::fromStdString(doc.m_2DFileName[1]), sampleFiles[1]);
        QCOMPARE(Frame()->windowTitle(), sampleFiles[1] + QString::fromUtf8("(二维2/2) - 释光数据分析软件"));
        QVERIFY(Frame()->InfoPane()->Summary()->toPlainText().contains(QString::fromUtf8("发光曲线第1条，总计2条")));
        QVERIFY(Frame()->FileInfoPane()->Box()->toPlainText().contains(QString::fromUtf8("样品名称:CaSO4:Dy")));
        QCOMPARE(Frame()->menuBar()->actions().size(), 9);
        QCOMPARE(Frame()->ToolBar()->actions().size(), 29);
        // The first redraw hides the file-information pane and unchecks it.
        QTRY_VERIFY(!Frame()->FileInfoDock()->isVisible());
        app->Commands().UpdateCommandUi();
        QVERIFY(!Action(32911)->isChecked());
    }

    void enableRulesGreyTheRightItems() {
        app->Commands().UpdateCommandUi();
        // The files opened at the start can be undone; nothing is undone yet.
        QVERIFY(Action(32857)->isEnabled());
        QCOMPARE(Action(32857)->text(), QString::fromUtf8("撤消 打开文件\tCtrl+Z"));
        QVERIFY(!Action(32858)->isEnabled());
        QCOMPARE(Action(32858)->text(), QString::fromUtf8("重做\tCtrl+Y"));
        QVERIFY(Action(32893)->isEnabled());  // two curves stored
        QVERIFY(Action(57601)->isEnabled());
        QVERIFY(Action(32822)->isEnabled());   // smoothing a curve
        QVERIFY(Action(32909)->isEnabled());   // no rule: always
        QVERIFY(!Action(32838)->isEnabled());  // a spectrum's command
        QVERIFY(!Action(32830)->isEnabled());
        QVERIFY(Action(57664)->isEnabled());  // served by the application
        app->Doc().TakeUndoSnapshot(32822);
        app->Doc().m_bXIsTemp = 1;
        // Opening a menu runs the rules.
        QMenu* edit = Frame()->menuBar()->actions()[1]->menu();
        emit edit->aboutToShow();
        QVERIFY(Action(32857)->isEnabled());
        QVERIFY(!Action(57601)->isEnabled());
        app->Doc().m_bXIsTemp = 0;
    }

    void acceleratorsReachTheirCommands() {
        COrvexDoc& doc = app->Doc();
        doc.m_bChanged = 0;
        QTest::keyClick(Frame(), Qt::Key_N, Qt::ControlModifier);  // New
        QCOMPARE(QString::fromStdString(doc.m_2DFileName[0]), QString::fromUtf8("无标题.orx"));
        QVERIFY(doc.UndoHistory().CanUndo());
        // Ctrl+Z undoes it; Ctrl+Y and Ctrl+Shift+Z redo (each key once the
        // window has brought its commands' states up to date).
        const QString untitled = QString::fromUtf8("无标题.orx");
        const auto press = [this](Qt::Key k, Qt::KeyboardModifiers m) {
            QTest::keyClick(Frame(), k, m);
            QApplication::processEvents();
        };
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(doc.m_2DFileName[0]), sampleFiles[0]);
        press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(doc.m_2DFileName[0]), untitled);
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(doc.m_2DFileName[0]), sampleFiles[0]);
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QString::fromStdString(doc.m_2DFileName[0]), untitled);
        // Keys without a handler do nothing, and raise nothing.
        for (auto key : {Qt::Key_C, Qt::Key_V, Qt::Key_X}) QTest::keyClick(Frame(), key, Qt::ControlModifier);
        QTest::keyClick(Frame(), Qt::Key_Less, Qt::ShiftModifier);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // "<" and ">" are the background shift's keys.
        const QList<QKeySequence> keys = Action(32855)->shortcuts();
        QVERIFY(keys.contains(QKeySequence(Qt::Key_Less)));
        QCOMPARE(Action(32836)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
        QCOMPARE(Action(32854)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_PageDown));
    }

    void barTogglesAndTheFileInformationPane() {
        Action(59392)->trigger();
        QVERIFY(!Frame()->ToolBar()->isVisible());
        app->Commands().UpdateCommandUi();
        QVERIFY(!Action(59392)->isChecked());
        Action(59392)->trigger();
        QVERIFY(Frame()->ToolBar()->isVisible());
        QTRY_VERIFY(!Frame()->FileInfoDock()->isVisible());
        const int viewWidth = Frame()->View()->width();
        Action(32911)->trigger();
        QVERIFY(Frame()->FileInfoDock()->isVisible());
        app->Commands().UpdateCommandUi();
        QVERIFY(Action(32911)->isChecked());
        // The view gives the pane its room (or the window grows by it).
        QTRY_VERIFY(Frame()->View()->width() < viewWidth ||
                    Frame()->width() >= viewWidth + Frame()->FileInfoDock()->width());
        QVERIFY(Frame()->View()->geometry().right() < Frame()->FileInfoDock()->geometry().left());
        Action(103)->trigger();
        QVERIFY(!Frame()->FitBarDock()->isVisible());
    }

    void flyByPromptsAndReady() {
        QStatusTipEvent tip(QString::fromUtf8("增加峰"));
        QApplication::sendEvent(Frame(), &tip);
        QCOMPARE(Frame()->MessagePane(), QString::fromUtf8("增加峰"));
        QStatusTipEvent none{QString()};
        QApplication::sendEvent(Frame(), &none);
        QCOMPARE(Frame()->MessagePane(), QStringLiteral("Ready"));
        QCOMPARE(Action(32865)->statusTip(), QString::fromUtf8("增加峰"));
        QCOMPARE(Action(32853)->toolTip(), QString::fromUtf8("数据区上移"));
    }

    void closeQuestionNoKeepsTheProgramRunning() {
        QString text;
        WhenModal([&text](QWidget* box) {
            text = static_cast<QMessageBox*>(box)->text();
            ClickButton(box, QString::fromUtf8("否(&N)"));
        });
        QVERIFY(!Frame()->close());
        QVERIFY(Frame()->isVisible());
        QCOMPARE(text, QString::fromUtf8(" 检查数据是否保存。   \n\n   真的要退出吗？"));
        WhenModal([](QWidget* box) {
            QCOMPARE(box->windowTitle(), QString::fromUtf8("Orvex"));
            ClickButton(box, QString::fromUtf8("是(&Y)"));
        });
        QVERIFY(Frame()->close());
    }

    void imageSetsAndTheirTransparentColour() {
        // The first pixel in bitmap memory (bottom left) marks transparency
        // wherever its colour stands.
        QImage strip(6, 3, QImage::Format_RGB888);
        strip.fill(Qt::white);
        strip.setPixelColor(0, 2, QColor(10, 20, 30));
        strip.setPixelColor(4, 0, QColor(10, 20, 30));
        strip.setPixelColor(1, 1, QColor(200, 0, 0));
        const std::vector<QPixmap> images = CutStrip(strip, 3);
        QCOMPARE(images.size(), std::size_t(2));
        QCOMPARE(images[0].toImage().pixelColor(0, 2).alpha(), 0);
        QCOMPARE(images[1].toImage().pixelColor(1, 0).alpha(), 0);
        QCOMPARE(images[0].toImage().pixelColor(1, 1), QColor(200, 0, 0));
        QCOMPARE(images[1].toImage().pixelColor(0, 0).alpha(), 255);

        CTrueColorToolBar bar;
        for (int i = 0; i < 20; ++i) bar.AddButton(new QAction(&bar));
        QVERIFY(bar.LoadImageSets(24, 185, 182, 184));
        QCOMPARE(bar.Images(CTrueColorToolBar::Role::Hot).size(), std::size_t(20));
        QCOMPARE(bar.Images(CTrueColorToolBar::Role::Normal)[0].size(), QSize(24, 24));
        QVERIFY(bar.LoadImageSets(48, 181, 178, 180));
        QVERIFY(!bar.LoadImageSets(24, 185, 999, 184));                         // a missing set fails
        QVERIFY(bar.AttachImageSet(CTrueColorToolBar::Role::Normal, 179, 24));  // the 16-colour images
    }

    void fitBarControlsAndSpinRanges() {
        CFitDialogBar* bar = Frame()->FitBar();
        for (int id : {1120, 1004, 1122, 1126, 1127, 1130, 1131, 1056, 1058, 1059, 1060, 1061, 1121, 1005, 1119, 1123,
                       1057, 1114, 1124, 1125, 1133, 1150, 1149, 1146, 1144, 1145, 1143, 1142, 1132, 1134, 1147, 1148})
            QVERIFY2(bar->Control(id) != nullptr, qPrintable(QString::number(id)));
        QVERIFY(!bar->Control(1133)->isEnabled());
        QVERIFY(!static_cast<QPushButton*>(bar->Control(1147))->icon().isNull());
        int delta = 0;
        connect(bar->Spin(1056), &CSpinArrows::Changed, [&delta](int d) { delta = d; });
        bar->Spin(1056)->StepUp();
        QCOMPARE(delta, -1);  // reversed range: up reports a negative change
        bar->Spin(1056)->StepDown();
        QCOMPARE(delta, 1);
        auto* peak = static_cast<QLineEdit*>(bar->Control(1120));
        peak->setText(QStringLiteral("10"));
        bar->Spin(1004)->StepUp();
        QCOMPARE(peak->text(), QStringLiteral("10"));  // 0..10: past ten peaks, the background
        bar->Spin(1004)->StepDown();
        QCOMPARE(peak->text(), QStringLiteral("9"));
    }

    // A peak number set from outside the keyboard (as the accessibility
    // interface sets it) reaches the bar's handler like a typed one.
    void peakNumberSetFromOutsideReachesTheBar() {
        COrvexDoc& doc = app->Doc();
        Frame()->View()->setFocus();
        QTest::keyClick(Frame()->View(), Qt::Key_Down);  // the fitted sample, two peaks
        QCOMPARE(doc.m_fitpeaknum, 2);
        auto* peak = static_cast<QLineEdit*>(Frame()->FitBar()->Control(1120));
        peak->setText(QStringLiteral("1"));
        QCOMPARE(doc.m_fitCurPeak, 1);
        peak->setText(QStringLiteral("7"));  // corrected to the last peak
        QCOMPARE(doc.m_fitCurPeak, 1);
        QCOMPARE(peak->text(), QStringLiteral("1"));
    }

    // The arrow keys keep reaching the plot through a fit, its stop, a
    // dialog and the bar's Confirm.
    void theViewKeepsTheKeyboardThroughFitsAndTheBar() {
        COrvexDoc& doc = app->Doc();
        CViewWidget* view = Frame()->View();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Down);  // the fitted sample, two peaks
        QCOMPARE(doc.m_fitpeaknum, 2);
        QTest::qWait(100);                      // the window settles on the new curve
        QTest::keyClick(view, Qt::Key_Return);  // the cursor, once
        const auto arrowMovesTheCursor = [&] {
            QApplication::processEvents();
            const int before = doc.m_2DPrevPoint;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);  // held: it accelerates
            return QApplication::focusWidget() == view && doc.m_2DPrevPoint > before;
        };
        QVERIFY(arrowMovesTheCursor());
        const std::size_t reports = doc.m_strInfo.size();
        app->Commands().Dispatch(32875);
        QTRY_VERIFY(doc.m_strInfo.size() > reports + 200);  // batches reported, the plot redrawn
        QVERIFY(arrowMovesTheCursor());
        app->Commands().Dispatch(32891);
        QVERIFY(arrowMovesTheCursor());
        // The bar's Confirm, clicked with the mouse, leaves the keys to the
        // plot (its redraw wipes the cursor, which Enter sets again).
        QTest::mouseClick(Frame()->FitBar()->Control(1119), Qt::LeftButton);
        QApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view));
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(arrowMovesTheCursor());
    }

    void formDialogRefusesOutOfRangeEntries() {
        test::CWeightValues v;
        DialogForm form = test::WeightForm(v);
        CFormDialog dlg(form, nullptr);
        dlg.Edit(1024)->setText(QStringLiteral("5"));
        QString refusal;
        WhenModal([&refusal](QWidget* box) {
            refusal = static_cast<QMessageBox*>(box)->text();
            static_cast<QMessageBox*>(box)->accept();
        });
        dlg.accept();
        QCOMPARE(refusal, QString::fromUtf8("请输入一个介于 -3 和 3 之间的数字。"));
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(v.exponent, 0.0f);
        dlg.Edit(1024)->setText(QStringLiteral("-1.5"));
        dlg.Radio(1064)->button(0)->setChecked(true);
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(v.exponent, -1.5f);
        QCOMPARE(v.var, 0);
        QCOMPARE(v.count, 3);
    }

    // Edit boxes placed beside another share its row; the pipeline's dialog
    // gives back what was entered in its pairs and check boxes.
    void formDialogPlacesPairsOnOneRow() {
        C3Ddefault s;
        DialogForm form = Default3DForm(s);
        CFormDialog dlg(form, nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.Edit(1082)->y(), dlg.Edit(1072)->y());
        QVERIFY(dlg.Edit(1082)->x() > dlg.Edit(1072)->x());
        QVERIFY(dlg.Edit(1073)->y() > dlg.Edit(1072)->y());
        QCOMPARE(dlg.Edit(1082)->text(), QStringLiteral("1700"));
        QCOMPARE(dlg.Edit(1081)->text(), QStringLiteral("1"));
        dlg.Edit(1083)->setText(QStringLiteral("650"));
        dlg.Check(1084)->setChecked(true);
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(s.m_yTo, 650);
        QCOMPARE(s.m_correct, 1);

        CMinusBGDlg b;
        DialogForm bg = MinusBGForm(b);
        CFormDialog bgDlg(bg, nullptr);
        bgDlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bgDlg));
        QCOMPARE(bgDlg.Radio(1135)->buttons().size(), 3);
        QCOMPARE(bgDlg.Edit(1141)->y(), bgDlg.Edit(1140)->y());
        QVERIFY(bgDlg.Edit(1140)->y() > bgDlg.Edit(1138)->y());
    }

    // A long computation runs off the UI thread: the window keeps drawing,
    // after a moment the progress box shows, and its cancel button stops the
    // work; a short one finishes without showing anything.
    void longComputationShowsAProgressBoxThatCancels() {
        bool sawCancel = false;
        int paints = 0;
        CViewWidget* view = Frame()->View();
        const QMetaObject::Connection counting = QObject::connect(view, &CViewWidget::Painted, [&paints] { ++paints; });
        QString shown;
        WhenModal([&shown](QWidget* box) {
            shown = static_cast<QProgressDialog*>(box)->labelText();
            ClickButton(box, QString::fromUtf8("取消"));
        });
        const bool finished =
            app->GetUi().RunWithProgress("正在计算", [&](const std::atomic<bool>& cancel, const ProgressLink&) {
                for (int i = 0; i < 500 && !cancel; ++i) {
                    if (i == 10) QMetaObject::invokeMethod(view, [view] { view->RequestRedraw(); });
                    QThread::msleep(10);
                }
                sawCancel = cancel;
            });
        QVERIFY(!finished);
        QVERIFY(sawCancel);
        QCOMPARE(shown, QString::fromUtf8("正在计算"));
        QObject::disconnect(counting);
        QVERIFY(paints > 0);  // the window drew while the work ran
        bool ran = false;
        QVERIFY(
            app->GetUi().RunWithProgress("快", [&ran](const std::atomic<bool>&, const ProgressLink&) { ran = true; }));
        QVERIFY(ran);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // A fit of the current curve runs in idle time: the view and the log
    // move, keys are handled while it runs, and "停止拟合" ends it with the
    // results; then the idle calls stop.
    void fitRunsInIdleTimeAndStops() {
        COrvexDoc& d = app->Doc();
        d.m_points = 2000;
        d.m_2DStartPoint = 0;
        d.m_2DEndPoint = 1999;
        d.m_heatRate = 5.0f;
        test::PlacePeaks(d, kGeneralOrder, {{1.0, 12.0, 5e4, 1.5}, {1.2, 13.0, 5e4, 1.5}, {1.4, 14.0, 5e4, 1.5}});
        for (int i = 0; i < 2000; ++i) {
            d.m_x[i] = 300.0f + 0.15f * static_cast<float>(i);
            double y = 0;
            for (int p = 0; p < 3; ++p) y += d.EvaluatePeak(d.m_x[i], p);
            d.m_y[i] = static_cast<float>(1.1 * y);
        }
        d.UpdateRanges();
        Frame()->View()->RedrawNow();
        const QImage before = Frame()->View()->BackBuffer().copy();
        app->Commands().UpdateCommandUi();
        QVERIFY(Action(32875)->isEnabled());
        QVERIFY(!Action(32891)->isEnabled());
        Action(32875)->trigger();
        QCOMPARE(app->View().m_bFitCurrent, 1);
        QVERIFY(app->IdleRunning());
        QTRY_VERIFY(app->View().m_fitBatch.steps > 20);
        // Keys reach the view while the fit runs: Return sets or clears the
        // cursor at once (the fit's next redraw wipes a cursor again).
        const int cursorBefore = d.m_bCursorSet;
        QTest::keyClick(Frame()->View(), Qt::Key_Return);
        QCOMPARE(d.m_bCursorSet, cursorBefore != 0 ? 0 : 1);
        QTRY_VERIFY(Frame()->InfoPane()->Log()->toPlainText().contains("R="));
        QVERIFY(Frame()->View()->BackBuffer() != before);  // the fitted curves moved
        app->Commands().UpdateCommandUi();
        QVERIFY(Action(32891)->isEnabled());
        Action(32891)->trigger();
        QCOMPARE(app->View().m_bFitCurrent, 0);
        QTRY_VERIFY(!app->IdleRunning());
        const QString log = Frame()->InfoPane()->Log()->toPlainText();
        QVERIFY(log.contains(QString::fromUtf8("第 2 峰位:  ")));
        QVERIFY(log.contains("FOM="));
        QVERIFY(d.m_2DFitR[d.m_2DPrevCurve] > 0.9f);
    }

    // A fit of the current curve that converges ends by itself in the
    // running window: the log says so and gives the results, "停止拟合" is
    // disabled again and the idle calls stop.
    void fitEndsByItselfWhenConverged() {
        COrvexDoc& d = app->Doc();
        d.m_points = 300;
        d.m_2DStartPoint = 0;
        d.m_2DEndPoint = 299;
        d.m_heatRate = 5.0f;
        test::PlacePeaks(d, kFirstOrder, {{1.0, 12.0, 5e4}, {1.2, 13.0, 5e4}});
        for (int i = 0; i < 300; ++i) {
            d.m_x[i] = 300.0f + 0.7f * static_cast<float>(i);
            d.m_y[i] = static_cast<float>(d.EvaluatePeak(d.m_x[i], 0) + d.EvaluatePeak(d.m_x[i], 1));
        }
        d.m_a[ParamIndex(0, 0)] = 0.98;  // a start a little off
        d.UpdateRanges();
        app->Commands().UpdateCommandUi();
        QVERIFY(Action(32875)->isEnabled());
        Action(32875)->trigger();
        QCOMPARE(app->View().m_bFitCurrent, 1);
        QTRY_VERIFY_WITH_TIMEOUT(app->View().m_bFitCurrent == 0, 30000);
        QTRY_VERIFY(!app->IdleRunning());
        const QString log = Frame()->InfoPane()->Log()->toPlainText();
        QVERIFY(log.contains(QString::fromUtf8("拟合已收敛")));
        QVERIFY(log.lastIndexOf("FOM=") > log.lastIndexOf(QString::fromUtf8("拟合已收敛")));
        app->Commands().UpdateCommandUi();
        QVERIFY(!Action(32891)->isEnabled());
        QVERIFY(std::fabs(d.m_a[ParamIndex(0, 0)] - 1.0) < 1e-4);
    }

    void cursorDrawnTwiceRestoresThePictureExactly() {
        CViewWidget* w = Frame()->View();
        w->RedrawNow();
        const QImage before = w->BackBuffer().copy();
        for (int p : {0, 10, 77}) {
            app->View().DrawCursor(p, false);
            QVERIFY(w->BackBuffer() != before);
            app->View().DrawCursor(p, false);
            QCOMPARE(w->BackBuffer(), before);
        }
    }

    void keysReachTheViewAsVirtualKeys() {
        struct Case {
            int key;
            Qt::KeyboardModifiers mods;
            int vk;
        };
        const Case cases[] = {{Qt::Key_Return, Qt::NoModifier, 13},
                              {Qt::Key_Enter, Qt::KeypadModifier, 13},
                              {Qt::Key_Plus, Qt::KeypadModifier, 107},
                              {Qt::Key_Plus, Qt::NoModifier, 0},
                              {Qt::Key_Minus, Qt::KeypadModifier, 109},
                              {Qt::Key_PageUp, Qt::NoModifier, 33},
                              {Qt::Key_Y, Qt::NoModifier, 89},
                              {Qt::Key_V, Qt::NoModifier, 86},
                              {Qt::Key_A, Qt::NoModifier, 0}};
        for (const Case& c : cases) {
            QKeyEvent e(QEvent::KeyPress, c.key, c.mods);
            QCOMPARE(CViewWidget::VirtualKey(e), c.vk);
        }
    }

    void heldArrowKeyMovesTheCursorWithoutFullRedraws() {
        CViewWidget* w = Frame()->View();
        w->setFocus();
        w->RedrawNow();
        const int redraws = w->Redraws();
        QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(app->Doc().m_bCursorSet, 1);
        // A held key: the X server sends auto-repeated presses with
        // auto-repeated releases between them; only the last release is real.
        QKeyEvent first(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(w, &first);
        for (int i = 0; i < 3; ++i) {
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(w, &up);
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(w, &down);
        }
        QCOMPARE(app->Doc().m_2DPrevPoint, 1 + 2 + 3 + 4);
        // Alt+PgUp is an accelerator (not served yet): it never reaches the
        // view as Page Up.
        const float yMax = app->View().m_yMax;
        QTest::keyClick(w, Qt::Key_PageUp, Qt::AltModifier);
        QCOMPARE(app->View().m_yMax, yMax);
        QCOMPARE(app->Doc().m_bKeyFlag, 0);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
        QCOMPARE(app->View().m_cursorStep, 1);
        QCOMPARE(w->Redraws(), redraws);
        // A click on the plot sets the cursor there.
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 6 + w->width() / 3, w->height() / 2));
        QCOMPARE(app->Doc().m_2DPrevPoint, 100);
    }

    void printingDrawsThePageWithTheView() {
        QTemporaryDir dir;
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
        PrintView(app->View(), printer);
        QFileInfo pdf(dir.filePath(QStringLiteral("page.pdf")));
        QVERIFY(pdf.exists());
        QVERIFY(pdf.size() > 1000);
        // The page's text: the header line with the file's name and the
        // date, and the axis titles.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the printed text is not checked");
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf.filePath(), QStringLiteral("-")});
        QVERIFY(text.waitForFinished(20000));
        const QString words = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(words.contains(QDate::currentDate().toString(Qt::ISODate)), qPrintable(words));
        QVERIFY2(words.contains(QString::fromUtf8("强度 (计数)")), qPrintable(words));
        QVERIFY(app->Commands().IsServed(57607));
        QVERIFY(app->Commands().IsServed(57609));
    }

    // The printed page is the figure for publication at the page's size: a
    // white page whose black plot frame ends inside its right edge, however
    // small the page is against the window.
    void printedPageHoldsTheWholePlot() {
        Frame()->resize(1800, 1000);
        QTRY_VERIFY(app->View().PictureSize().cx > 900);
        const CTextSize picture = app->View().PictureSize();
        QImage page(picture.cx / 3, picture.cy / 2, QImage::Format_RGB32);
        page.fill(Qt::red);
        PrintView(app->View(), page);
        int right = -1, coloured = 0;  // the rightmost black pixel; pixels that are neither grey nor white
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb p = page.pixel(x, y);
                if (qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60) right = std::max(right, x);
                if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) ++coloured;
            }
        QCOMPARE(coloured, 0);  // the whole page painted, white
        QVERIFY2(right > page.width() * 8 / 10 && right < page.width() - 2,
                 qPrintable(QStringLiteral("plot ends at %1 of %2").arg(right).arg(page.width())));
    }

    // A line to a point far off the image (a value far beyond the plot's
    // range) is drawn where it crosses the image, and only there.
    void linesFarOffTheImageAreCutToIt() {
        QImage image(100, 80, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            CQtSurface s(image);
            s.SetOrigin(0, 79);
            s.SelectPen({1, 0x00FF00});
            s.MoveTo(10, 10);
            s.LineTo(10, 1000000000);            // straight up, off the top
            s.LineTo(-1000000000, -1000000000);  // wholly outside but for its crossing
            s.MoveTo(20, 10);
            s.LineTo(1000000000, 1000000010);  // a diagonal leaving at the right
        }
        const QRgb green = qRgb(0, 255, 0);
        for (int y = 0; y <= 69; ++y) QCOMPARE(image.pixel(10, y), green);
        QCOMPARE(image.pixel(10, 70), qRgb(0, 0, 0));
        for (int k = 0; k < 60; ++k) QCOMPARE(image.pixel(20 + k, 69 - k), green);
        QCOMPARE(image.pixel(21, 79), qRgb(0, 0, 0));
    }

    // Qt's standard dialogs speak Chinese like the rest of the program.
    void standardDialogsSpeakChinese() {
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm"))
            QSKIP("Qt's Chinese translation (qt6-translations-l10n) is not installed");
        QVERIFY(InstallQtTranslations());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("取消"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "File &name:"), QString::fromUtf8("文件名称(&N)："));
    }

    void recentFilesKeepFourNewestFirst() {
        CRecentFiles list;
        for (int i = 0; i < 6; ++i) list.Add(QStringLiteral("/d/%1.orx").arg(i));
        list.Add(QStringLiteral("/d/3.orx"));
        QCOMPARE(list.Files(), (QStringList{"/d/3.orx", "/d/5.orx", "/d/4.orx", "/d/2.orx"}));
        CRecentFiles again;  // read back from the settings store
        QCOMPARE(again.Files(), list.Files());
        // Files opened at start-up joined the list through the framework path.
        app->GetUi().AddToRecentFiles("/d/new.orx");
        QVERIFY(Action(kFirstRecentFile)->text().contains(QStringLiteral("/d/new.orx")));
        QVERIFY(Action(kFirstRecentFile)->isVisible());
    }

    // F2 in the window writes the current curve into its own file only.
    void f2SavesTheCurrentCurveIntoItsOwnFile() {
        QTemporaryDir folder;
        QStringList files;
        for (int i = 0; i < 2; ++i) {
            files << folder.filePath(QFileInfo(sampleFiles[i]).fileName());
            QVERIFY(QFile::copy(sampleFiles[i], files.back()));
        }
        app.reset();
        app = std::make_unique<COrvexApp>();
        QVERIFY(app->InitInstance(files));
        QVERIFY(QTest::qWaitForWindowExposed(Frame()));
        QApplication::setActiveWindow(Frame());
        QVERIFY(QTest::qWaitForWindowActive(Frame()));
        const auto bytes = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray first = bytes(files[0]), second = bytes(files[1]);
        // The first curve current (the second was opened last), smoothed.
        Frame()->View()->setFocus();
        QTest::keyClick(Frame()->View(), Qt::Key_Down);
        QCOMPARE(app->Doc().m_2DPrevCurve, 0);
        app->Commands().Dispatch(32822);
        QTest::keyClick(Frame(), Qt::Key_F2);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);  // no question
        QVERIFY(bytes(files[0]) != first);
        QCOMPARE(bytes(files[1]), second);
        QVERIFY(Frame()->windowTitle().startsWith(files[0] + QString::fromUtf8("(二维1/2)")));
    }

    void undoBudgetComesFromTheSettings() {
        const QString key = QStringLiteral("Undo/BudgetMiB");
        const std::size_t mib = std::size_t{1} << 20;
        SettingsStore().remove(key);
        const auto budgetOfANewWindow = [this] {
            app.reset();
            app = std::make_unique<COrvexApp>();
            return app->InitInstance({}) ? app->Doc().UndoHistory().Budget() : 0;
        };
        QCOMPARE(budgetOfANewWindow(), 512 * mib);
        QCOMPARE(SettingsStore().value(key).toInt(), 512);  // written, to be found and changed
        for (const auto& [value, budget] :
             {std::pair<QVariant, std::size_t>{64, 64 * mib}, {QStringLiteral("plenty"), 512 * mib}, {1, 16 * mib}}) {
            SettingsStore().setValue(key, value);
            QCOMPARE(budgetOfANewWindow(), budget);
        }
        SettingsStore().remove(key);
    }
};

QTEST_MAIN(ShellTest)
#include "ShellTest.moc"
