// The fit model and weight dialogs, the model setup, and the fit output
// files byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DocTestUtil.h"
#include "FakeUi.h"
#include "TempDir.h"
#include "document/COrvexDoc.h"
#include "document/FitDialogs.h"
#include "document/HeaderLayout.h"
#include "fitting/FitBackground.h"
#include "document/FitFiles.h"
#include "platform/TextEncoding.h"

namespace orvex {
namespace {

using test::CFakeUi;
using test::CTempDir;

// Reads the whole file as bytes and turns it from GBK into UTF-8, so a test can compare it with a
// plain literal. Line ends stay as written, so \r\n still shows.
std::string FileText(const std::string& path) {
    const std::vector<std::uint8_t> b = test::ReadAll(path);
    return GbkToUtf8(std::string(b.begin(), b.end()));
}

// Picks a radio choice or edits the exponent as the dialog would.
// The weight dialog's loss (radio 1025) is `loss`; the model dialog's
// background (1065) stays as it is.
std::function<bool(DialogForm&)> Answer(int choice, const char* exponent = nullptr, int loss = 0) {
    return [=](DialogForm& form) {
        std::vector<FieldEntry> entries;
        for (const DialogField& f : form.fields) {
            if (f.kind == FieldKind::Radio && f.id != 1065) entries.push_back({f.id, "", f.id == 1025 ? loss : choice});
            if (f.kind == FieldKind::Float) entries.push_back({f.id, exponent, 0});
        }
        return !ValidateForm(form, entries).has_value();
    };
}

TEST(FitModelSetup, ChangingTheModelKeepsTheFormerPeaksAndEmptiesTheList) {
    CFakeUi ui;
    COrvexDoc d(ui);
    d.m_2DFiles = 3;
    d.m_fitpeaknum = 2;
    // With two peaks, the values in slots 0 and 1 belong to peaks and must survive the change of
    // model; slot 2 is the first free one.
    d.m_a[ParamIndex(0, 0)] = 1.7;
    d.m_a[ParamIndex(1, 2)] = 5e4;
    d.m_paraMin[3] = 1.001;
    ui.dialogAnswers.push_back(Answer(1));
    d.OnFitFunction();
    EXPECT_EQ(d.m_fitFunc, 1);
    EXPECT_EQ(d.m_fitparanum, 3);
    EXPECT_EQ(d.m_fitpeaknum, 0);
    EXPECT_EQ(d.m_a[ParamIndex(0, 0)], 1.7);  // slots below the former count stay
    EXPECT_EQ(d.m_a[ParamIndex(1, 2)], 5e4);
    EXPECT_EQ(d.m_a[ParamIndex(2, 2)], 1000);  // the others get the defaults
    EXPECT_EQ(d.m_paraMax[2], 1e10);
    // The new model has three parameters, indices 0 to 2, so its limits do not reach index 3.
    EXPECT_EQ(d.m_paraMin[3], 1.001);  // index 3 as the former model left it
    for (int c = 0; c < 3; ++c) EXPECT_EQ(d.m_2DFitParaNum[c], 3);
    EXPECT_NE(d.m_strInfo.find("Fit Function num:1(TL一级动力学方程)\r\n"), std::string::npos);

    // The first change left the peak count at 0, so no slot is protected now: the 1.7 kept above
    // gives way to the default 0.0.
    ui.dialogAnswers.push_back(Answer(3));
    d.OnFitFunction();
    EXPECT_EQ(d.m_a[ParamIndex(0, 0)], 0.0);  // Gaussian defaults in every slot now
    EXPECT_EQ(d.m_step[ParamIndex(0, 1)], 1.5);
    EXPECT_EQ(d.m_paraMin[0], -1e6);
}

// The background term is chosen beside the model: switching it alone keeps
// the peaks; the formula model has none.
TEST(FitModelSetup, TheBackgroundBesideTheModel) {
    CFakeUi ui;
    COrvexDoc d(ui);
    d.m_points = 50;
    for (int i = 0; i < 50; ++i) {
        d.m_x[i] = 300.0f + static_cast<float>(i);
        d.m_y[i] = 10.0f + static_cast<float>(i);
    }
    d.m_2DEndPoint = 49;
    d.m_fitpeaknum = 2;
    const auto answer = [](int model, int background) {
        return [=](DialogForm& form) {
            return !ValidateForm(form, {{1064, "", model}, {1065, "", background}}).has_value();
        };
    };
    ui.dialogAnswers.push_back(answer(0, kExpBackground));
    d.OnFitFunction();
    EXPECT_EQ(d.m_fitBackground, kExpBackground);
    EXPECT_EQ(d.m_fitpeaknum, 2);  // the same model: the peaks stay
    // Its start values are the curve's (FitBackgroundTest): a background
    // of zero counts or more, within the curve's range.
    for (int i : {0, 49}) {
        const double b = BackgroundValue(kExpBackground, d.m_a + kBackgroundSlot, d.m_x[i]);
        EXPECT_GE(b, 0.0) << i;
        EXPECT_LT(b, 2 * d.m_y[49]) << i;
    }
    ui.dialogAnswers.push_back([](DialogForm& form) {
        EXPECT_EQ(*form.fields[1].intValue, kExpBackground);  // shown as chosen
        return !ValidateForm(form, {{1064, "", 1}, {1065, "", kLinearBackground}}).has_value();
    });
    d.OnFitFunction();
    EXPECT_EQ(d.m_fitFunc, 1);
    EXPECT_EQ(d.m_fitpeaknum, 0);
    EXPECT_EQ(d.m_fitBackground, kLinearBackground);
    ui.dialogAnswers.push_back(answer(4, kExpBackground));
    ui.openAnswers.push_back({});  // the formula file: cancelled
    d.OnFitFunction();
    EXPECT_EQ(d.m_fitBackground, kNoBackground);
}

TEST(FitModelSetup, TheDialogShowsTheStoredModelAndCancelChangesNothing) {
    CFakeUi ui;
    COrvexDoc d(ui);
    // The stored model and the working one differ on purpose: the 2 seen below can only come from
    // the curve's slot.
    d.m_2DFitFunc[d.CurrentSlot()] = 2;
    d.m_fitFunc = 0;
    // No model has this number, so the check on it also fails if the dialog never opened.
    int shown = -1;
    ui.dialogAnswers.push_back([&](DialogForm& form) {
        EXPECT_EQ(form.caption, "选择拟合函数");
        EXPECT_EQ(form.fields[0].choices, FitModelNames());
        shown = *form.fields[0].intValue;
        return false;
    });
    const std::string before = d.m_strInfo;
    d.OnFitFunction();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(d.m_fitFunc, 0);
    EXPECT_EQ(d.m_strInfo, before);
}

TEST(FitWeight, WritesBackOnOkWithinItsRange) {
    struct Case {
        const char* text;
        int choice;
        bool accepted;
        // -3 is still accepted and 3.01 is not; "x" is no number. The refused cases pick choice 0
        // because a new document has 1, so a choice written despite the bad exponent would show.
        float exponent;
    } cases[] = {{"1.5", 0, true, 1.5f}, {"-3", 1, true, -3.0f}, {"3.01", 0, false, 0}, {"x", 0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CFakeUi ui;
        COrvexDoc d(ui);
        ui.dialogAnswers.push_back(Answer(c.choice, c.text));
        d.OnFitWeight();
        EXPECT_EQ(d.m_weightVar, c.accepted ? c.choice : 1);
        EXPECT_EQ(d.m_weightExp, c.exponent);
    }
}

// The loss beside A and n: least absolute deviations and the Poisson
// maximum likelihood change what the fit lowers (the weight flag keeps its
// two values, A and n theirs), the summary says so, and least squares again
// brings the weights A^-n back.
TEST(FitWeight, TheThreeLosses) {
    CFakeUi ui;
    COrvexDoc d(ui);
    d.m_fitpeaknum = 1;
    ui.dialogAnswers.push_back(Answer(0, "1.5", 1));
    d.OnFitWeight();
    EXPECT_EQ(d.m_weightVar, 0);
    EXPECT_EQ(d.m_fitLoss, 1);
    EXPECT_EQ(d.FitData().loss, FitLoss::L1);
    d.ShowDataSummary();
    EXPECT_NE(ui.summary.find("采用最小绝对偏差拟合"), std::string::npos);
    ui.dialogAnswers.push_back(Answer(1, "1.5", 2));
    d.OnFitWeight();
    EXPECT_EQ(d.m_weightVar, 1);
    EXPECT_EQ(d.m_weightExp, 1.5f);
    EXPECT_EQ(d.FitData().loss, FitLoss::Poisson);
    d.m_y[3] = 16;
    EXPECT_EQ(d.FitSigma(3), 4.0);  // sqrt(max(y, 1)), for the norm of R only
    EXPECT_EQ(d.FitSigma(4), 1.0);
    d.ShowDataSummary();
    EXPECT_NE(ui.summary.find("采用泊松最大似然拟合，方差为模型值"), std::string::npos);
    ui.dialogAnswers.push_back([](DialogForm& form) {
        for (const DialogField& f : form.fields) {
            if (f.id == 1025) {
                EXPECT_EQ(*f.intValue, 2);  // shown as chosen
            }
        }
        return !ValidateForm(form, {{1064, "", 0}, {1025, "", 0}}).has_value();
    });
    d.OnFitWeight();
    EXPECT_EQ(d.m_fitLoss, 0);
    EXPECT_EQ(d.m_weightVar, 0);
    EXPECT_EQ(d.FitData().loss, FitLoss::L2);
}

// The loss stays with the curve in the record's spare bytes (a record
// without the mark is least squares, as before); a record whose weight flag
// is 2, as the version before wrote the Poisson loss, reads as the Poisson
// loss with the counts as A.
TEST(FitWeight, TheRecordKeepsTheLoss) {
    CFakeUi ui;
    for (const int loss : {0, 1, 2}) {
        SCOPED_TRACE(loss);
        COrvexDoc d(ui);
        d.m_points = 5;
        d.m_2DEndPoint = 4;
        d.m_2DFiles = 1;
        d.m_fitLoss = loss;
        d.m_weightVar = 0;
        const test::Bytes written = test::WriteRecordBytes(d);
        const std::size_t trailer = written.size() - 512;
        EXPECT_EQ(std::string(written.begin() + static_cast<long>(trailer) + 56,
                              written.begin() + static_cast<long>(trailer) + 60),
                  loss == 0 ? std::string(4, '\0') : "LOSS");
        auto fresh = std::make_unique<COrvexDoc>(ui);
        ASSERT_EQ(test::ReadRecordBytes(*fresh, written), 2);
        fresh->LoadCurve(0);
        EXPECT_EQ(fresh->m_fitLoss, loss);
        EXPECT_EQ(fresh->m_weightVar, 0);
    }
    COrvexDoc d(ui);
    d.m_points = 5;
    d.m_2DEndPoint = 4;
    d.m_2DFiles = 1;
    test::Bytes old = test::WriteRecordBytes(d);
    hdr::SetI32(old.data(), old.size() - 1044, 2);  // the weight flag, before the fit block's peaks
    auto fresh = std::make_unique<COrvexDoc>(ui);
    ASSERT_EQ(test::ReadRecordBytes(*fresh, old), 2);
    fresh->LoadCurve(0);
    EXPECT_EQ(fresh->m_fitLoss, 2);
    EXPECT_EQ(fresh->m_weightVar, 1);
}

class FitFiles : public ::testing::Test {
protected:
    void SetUp() override {
        d.m_2DFiles = 2;
        d.m_2DFileName[0] = "/data/run.1/a.orx";
        d.m_2DFileName[1] = "无标题";
        d.m_fitpeaknum = 2;
        d.m_fitparanum = 3;
        for (int c = 0; c < 2; ++c)
            for (int p = 0; p < 2; ++p) {
                // The k * 1e6 term tests the number format: curve 1, peak 1, parameter 1 is
                // 1000001.5 and is written with six digits as 1e+06. Parameter 0 keeps curves and
                // peaks apart: 0, 0.5, 1 and 1.5.
                for (int k = 0; k < 3; ++k) d.m_2DFitPara[c][p][k] = static_cast<float>(c + p * 0.5 + k * 1e6);
                d.m_2DPeakPos[c][p] = 400.25f + p;
                d.m_2DPeakHeight[c][p] = 1234.5f;
                d.m_2DPeakArea[c][p] = 1e-5f;
            }
    }
    CFakeUi ui;
    COrvexDoc d{ui};
    CTempDir dir;
};

TEST_F(FitFiles, ParameterFileByteForByte) {
    d.m_2DPrevCurve = 0;
    ui.saveAnswers.push_back(dir.File("p.csv"));
    d.OnExportFitParameters();
    ASSERT_EQ(ui.calls.size(), 1u);
    // The suggested name is the curve's name up to its first dot, here the one in run.1, followed
    // by the suffix.
    EXPECT_EQ(ui.calls[0].options.initialName, "/data/run_fitpara");
    EXPECT_EQ(ui.calls[0].options.defaultExt, "csv");
    EXPECT_EQ(ui.calls[0].options.filter, "Excel Text files(*.csv)|*.csv||");
    EXPECT_TRUE(ui.calls[0].options.overwritePrompt);
    const std::vector<std::uint8_t> bytes = test::ReadAll(dir.File("p.csv"));
    // After the name and the curve's index, each peak adds its parameters, position, height and
    // area, and the header repeats these titles per peak. Lines are separated by \r\n, with none
    // after the last.
    const std::string expected = Utf8ToGbk(
        "文件名,X,参数0,参数1,参数2,峰位,峰高,峰面积,参数0,参数1,参数2,峰位,峰高,峰面积\r\n"
        "/data/run.1/a.orx,0,0,1e+06,2e+06,400.25,1234.5,1e-05,0.5,1e+06,2e+06,401.25,1234.5,1e-05\r\n"
        "无标题,1,1,1e+06,2e+06,400.25,1234.5,1e-05,1.5,1e+06,2e+06,401.25,1234.5,1e-05");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST_F(FitFiles, ParameterFileOfNoCurvesIsItsHeader) {
    EXPECT_EQ(FitParameterText({}, 1, 2), "文件名,X,参数0,参数1,峰位,峰高,峰面积");
}

TEST_F(FitFiles, DataFileByteForByte) {
    d.m_2DPrevCurve = 1;
    d.m_points = 2;
    d.m_x[0] = 300;
    d.m_x[1] = 300.5f;
    d.m_y[0] = 10;
    d.m_y[1] = 1e7f;
    d.m_fitFunc = 3;  // Gaussians: offset, height, centre, width
    d.m_fitparanum = 4;
    // Peak 0 has height 0 and so is its offset 1 everywhere. Peak 1 is so wide that it is still 8
    // at 300.5, half a kelvin from its centre. The sum is 9 at both points.
    const double peaks[2][4] = {{1, 0, 0, 1}, {0, 8, 300, 1e9}};
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 4; ++k) d.m_a[ParamIndex(p, k)] = peaks[p][k];
    ui.saveAnswers.push_back(dir.File("d.csv"));
    d.OnExportFitData();
    EXPECT_EQ(ui.calls[0].options.initialName, "无标题_fitdata");
    // The columns are x, y, the two peaks and their sum. The test never calls RefreshFitCurves, so
    // the export itself has to bring the curves up to date with m_a. Here the last line does end
    // with \r\n.
    EXPECT_EQ(FileText(dir.File("d.csv")), "300,10,1,8,9\r\n300.5,1e+07,1,8,9\r\n");
}

TEST_F(FitFiles, CancelWritesNothingAndAnUnwritableFileIsReported) {
    ui.saveAnswers.push_back(std::nullopt);
    d.OnExportFitParameters();
    EXPECT_TRUE(ui.Messages().empty());
    ui.saveAnswers.push_back(dir.File("missing/folder/p.csv"));
    d.OnExportFitParameters();
    // Exactly one message: the cancelled export before it added none.
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Create file failed!"});
    d.m_b3D = 1;
    // Forgets the earlier save dialogs, so the check below sees only what this last export opens.
    ui.calls.clear();
    d.OnExportFitData();
    EXPECT_TRUE(ui.calls.empty());  // nothing at all with a spectrum
}

}  // namespace
}  // namespace orvex
