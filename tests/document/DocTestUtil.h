// Helpers for document tests: reading records from bytes and a fingerprint
// of the state a record read may touch, to prove that a refused record
// changed nothing.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "FakeUi.h"
#include "RecordBuilder.h"
#include "document/COrvexDoc.h"

namespace orvex::test {

// Reads one record as Serialize does (three leading words, then ReadRecord)
// from a memory archive holding exactly these bytes.
inline int ReadRecordBytes(COrvexDoc& doc, Bytes bytes) {
    CArchive ar(bytes.data(), bytes.size(), bytes.size(), CArchive::Mode::Load);
    ar.ReadInt();
    ar.ReadInt();
    ar.ReadInt();
    return doc.ReadRecord(ar);
}

// Writes the current record into memory as Serialize does.
inline Bytes WriteRecordBytes(COrvexDoc& doc) {
    Bytes buf(static_cast<std::size_t>(doc.RecordLength()) + 64);
    CArchive ar(buf.data(), buf.size(), 0, CArchive::Mode::Store);
    doc.Serialize(ar);
    buf.resize(static_cast<std::size_t>(ar.Length()));
    return buf;
}

inline void Append(std::vector<std::uint8_t>& out, const void* p, std::size_t n) {
    auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

// Everything ReadRecord may write, for slots 0..2 and the first rows of the
// spectrum.
inline std::vector<std::uint8_t> Fingerprint(const COrvexDoc& d) {
    std::vector<std::uint8_t> f;
    Append(f, &d.m_b3D, sizeof d.m_b3D);
    Append(f, &d.m_heatRate, sizeof d.m_heatRate);
    Append(f, &d.m_3DRows, sizeof d.m_3DRows);
    Append(f, &d.m_3DCols, sizeof d.m_3DCols);
    Append(f, &d.m_3DCurRow, sizeof d.m_3DCurRow);
    Append(f, d.m_3DHeader, sizeof d.m_3DHeader);
    Append(f, d.m_3DXAxis, sizeof d.m_3DXAxis);
    Append(f, d.m_3DYAxis, sizeof d.m_3DYAxis);
    Append(f, d.m_3DData[0], sizeof(float) * kMaxCols * 8);
    Append(f, d.m_heatTemp, sizeof d.m_heatTemp);
    for (int s = 0; s < 3; ++s) {
        Append(f, d.m_2DHeader[s], kHeaderSize);
        Append(f, d.m_2DX[s], sizeof(float) * kMaxPoints);
        Append(f, d.m_2DY[s], sizeof(float) * kMaxPoints);
        Append(f, &d.m_2DPoints[s], sizeof(int));
        Append(f, &d.m_2DStartPoints[s], sizeof(int));
        Append(f, &d.m_2DEndPoints[s], sizeof(int));
        Append(f, &d.m_2DFitPeakNum[s], sizeof(int));
        Append(f, &d.m_2DFitParaNum[s], sizeof(int));
        Append(f, d.m_2DFitPara[s], sizeof d.m_2DFitPara[s]);
        Append(f, d.m_2DPeakPos[s], sizeof d.m_2DPeakPos[s]);
    }
    Append(f, d.m_x, sizeof d.m_x);
    Append(f, &d.m_points, sizeof d.m_points);
    Append(f, &d.m_2DFiles, sizeof d.m_2DFiles);
    return f;
}

// A small glow curve: n points, y = 10 * (i + 1).
inline Bytes SmallCurve(int n, const FitBlockValues& fit = FitBlockValues()) {
    std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[static_cast<std::size_t>(i)] = 1000.0f + static_cast<float>(i);  // discarded by the reader
        y[static_cast<std::size_t>(i)] = 10.0f * static_cast<float>(i + 1);
    }
    return Make2DRecord(MakeHeader(n), x, y, fit);
}

}  // namespace orvex::test
