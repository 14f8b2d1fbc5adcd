// A document holding a small spectrum for the 3D command tests, dialogs
// answered as OK would read the entries.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../document/DocTestUtil.h"
#include "FakeUi.h"
#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"

namespace orvex::test {

inline std::function<bool(DialogForm&)> Enter(std::vector<FieldEntry> entries) {
    return [entries](DialogForm& form) { return !ValidateForm(form, entries).has_value(); };
}
inline std::function<bool(DialogForm&)> Cancel() {
    return [](DialogForm&) { return false; };
}

// A spectrum of rows x cols with value `value(r, c)` (default 10 r + c),
// X = x0 + c nm, Y = 300 + r, the header's counts and a saved name; its
// ranges scanned.
inline void FillSpectrum(
    COrvexDoc& d, int rows, int cols, float x0 = 400,
    const std::function<float(int, int)>& value = [](int r, int c) { return static_cast<float>(10 * r + c); }) {
    d.m_b3D = 1;
    d.m_3DRows = rows;
    d.m_3DCols = cols;
    for (int r = 0; r < rows; ++r) {
        d.m_3DYAxis[r] = 300.0f + static_cast<float>(r);
        for (int c = 0; c < cols; ++c) d.m_3DData[r][c] = value(r, c);
    }
    for (int c = 0; c < cols; ++c) d.m_3DXAxis[c] = x0 + static_cast<float>(c);
    hdr::SetU16(d.m_3DHeader, hdr::kColumns, static_cast<unsigned>(cols));
    hdr::SetU16(d.m_3DHeader, hdr::kPoints, static_cast<unsigned>(rows));
    d.m_strTitle3D = "/data/run1.orx";
    d.UpdateRanges();
}

class SpectrumDoc : public ::testing::Test {
protected:
    void Spectrum(
        int rows, int cols, float x0 = 400,
        const std::function<float(int, int)>& value = [](int r, int c) { return static_cast<float>(10 * r + c); }) {
        FillSpectrum(d, rows, cols, x0, value);
    }
    std::vector<float> Row(int r, int n) const { return std::vector<float>(d.m_3DData[r], d.m_3DData[r] + n); }
    std::vector<float> Column(int c, int n) const {
        std::vector<float> v;
        for (int r = 0; r < n; ++r) v.push_back(d.m_3DData[r][c]);
        return v;
    }
    // What a refused command must leave as it was.
    Bytes State() { return WriteRecordBytes(d); }

    CFakeUi ui;
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
    COrvexDoc& d = *doc;
};

}  // namespace orvex::test
