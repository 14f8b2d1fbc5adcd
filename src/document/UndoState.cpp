// The parts of the document an undo snapshot holds, written into a block
// and read back by one description of each part, so that what is restored
// is exactly what was taken.  Counts that size a part (points, rows,
// columns) travel inside the part itself.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "document/COrvexDoc.h"
#include "platform/Workers.h"

namespace orvex {

namespace {

// What an array holds past its data, as a block of the longest piece
// compared at once: zero bits for most arrays, 1.0 for the fit's sigmas
// (their value at every point past the curve's).
constexpr std::size_t kTailBytes = 65536;
struct CTail {
    std::size_t unit;            // bytes of one value: 4 or 8 (kTailBytes is a multiple)
    const unsigned char* block;  // kTailBytes of that value, repeated
};

const CTail& ZeroWords() {
    static const unsigned char zeros[kTailBytes] = {};
    static const CTail tail{4, zeros};
    return tail;
}

const CTail& UnitSigmas() {
    static const std::vector<double> ones(kTailBytes / sizeof(double), 1.0);
    static const CTail tail{sizeof(double), reinterpret_cast<const unsigned char*>(ones.data())};
    return tail;
}

// How many values of a row lead up to its last one that differs (in its
// bits) from the tail's: the rest of the row need not be held.  The tail is
// compared with the block in pieces that double from the end (few calls
// for a long tail); the piece that differs is halved down to 16 values,
// which are compared one by one.
int UsedLength(const void* row, int capacity, const CTail& tail) {
    const int longest = static_cast<int>(kTailBytes / tail.unit);
    const auto* bytes = static_cast<const unsigned char*>(row);
    auto same = [&](int from, int count) {
        return std::memcmp(bytes + tail.unit * static_cast<std::size_t>(from), tail.block,
                           tail.unit * static_cast<std::size_t>(count)) == 0;
    };
    // One value, compared in place: a row that is full to its end (a
    // spectrum's rows) costs one comparison.
    auto sameValue = [&](int at) {
        const unsigned char* p = bytes + tail.unit * static_cast<std::size_t>(at);
        if (tail.unit == sizeof(std::uint32_t)) {
            std::uint32_t v, t;
            std::memcpy(&v, p, sizeof v);
            std::memcpy(&t, tail.block, sizeof t);
            return v == t;
        }
        std::uint64_t v, t;
        std::memcpy(&v, p, sizeof v);
        std::memcpy(&t, tail.block, sizeof t);
        return v == t;
    };
    if (capacity > 0 && !sameValue(capacity - 1)) return capacity;
    int n = capacity;
    for (int piece = 256; n > 0; piece = std::min(2 * piece, longest)) {
        int c = std::min(piece, n);
        if (!same(n - c, c)) {
            // The last value that differs lies in [n - c, n).
            while (c > 16) {
                const int half = c / 2;
                if (same(n - half, half)) n -= half;
                c -= half;
            }
            break;
        }
        n -= c;
    }
    while (n > 0 && sameValue(n - 1)) --n;
    return n;
}

// Sizes a part without copying anything; the trimmed rows' lengths are
// kept for the writer that follows (each zero tail is searched once).
struct CSizer {
    std::size_t bytes = 0;
    std::vector<int>* lengths = nullptr;
    void Bytes(const void*, std::size_t n) { bytes += n; }
    void Count(int&) { bytes += sizeof(int); }
    void Text(const std::string& s) { bytes += sizeof(std::uint32_t) + s.size(); }
    void Trimmed(const void* row, int capacity, const CTail& tail) {
        const int n = UsedLength(row, capacity, tail);
        if (lengths != nullptr) lengths->push_back(n);
        bytes += sizeof(int) + tail.unit * static_cast<std::size_t>(n);
    }
    void TrimmedRows(float* first, int rows, int cols) {
        for (int r = 0; r < rows; ++r) Trimmed(first + static_cast<std::size_t>(r) * kMaxCols, cols, ZeroWords());
    }
    void Background(COrvexDoc&) {}
};

// A spectrum's rows are copied on the cores (blocks of 256 rows): each
// row's place in the block follows from the lengths before it; row r
// starts at at[r], and at[rows] is where the part ends.
template <class RowCopy>
void RowsOnCores(const std::vector<std::size_t>& at, const RowCopy& copy) {
    const int rows = static_cast<int>(at.size()) - 1;
    ForBlocks(rows, 256, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) copy(r, at[static_cast<std::size_t>(r)]);
    });
}

}  // namespace

// A spectrum's rows that a snapshot holds room for and has not copied yet:
// row r goes to base + at[r], `lengths[r]` values of it.
struct CPendingRows {
    std::uint8_t* base = nullptr;  // none: nothing to copy
    std::vector<std::size_t> at;
    std::vector<int> lengths;
    const float* first = nullptr;
    // Columns [from, to) of row r; the part from column 0 writes the row's
    // length too (a trimmed row as the writer lays it out: its length, then
    // its values).
    void CopyPart(int r, int from, int to) const;
};

namespace {

// Copies the document's fields into a block, the trimmed rows at the
// lengths the sizer found (a spectrum's rows left to `pending`, where
// given).
struct CWriter {
    std::uint8_t* p;
    CUndoPiece& piece;
    const int* lengths;
    CPendingRows* pending = nullptr;
    void Bytes(const void* src, std::size_t n) {
        std::memcpy(p, src, n);
        p += n;
    }
    void Count(int& n) { Bytes(&n, sizeof n); }
    void Text(const std::string& s) {
        const auto n = static_cast<std::uint32_t>(s.size());
        Bytes(&n, sizeof n);
        Bytes(s.data(), s.size());
    }
    // A row up to its last value that is not the tail's.
    void Trimmed(const void* row, int, const CTail& tail) {
        int n = *lengths++;
        Count(n);
        Bytes(row, tail.unit * static_cast<std::size_t>(n));
    }
    void TrimmedRows(const float* first, int rows, int cols) {
        std::vector<std::size_t> at(static_cast<std::size_t>(rows) + 1, 0);
        for (int r = 0; r < rows; ++r)
            at[static_cast<std::size_t>(r) + 1] =
                at[static_cast<std::size_t>(r)] + sizeof(int) + 4 * static_cast<std::size_t>(lengths[r]);
        const std::size_t bytes = at.back();
        CPendingRows left{p, std::move(at), {lengths, lengths + rows}, first};
        if (pending != nullptr)
            *pending = std::move(left);
        else
            RowsOnCores(left.at, [&](int r, std::size_t) { left.CopyPart(r, 0, cols); });
        p += bytes;
        lengths += rows;
    }
    // The document's background spectrum goes to the snapshot as it is; the
    // document gets an empty one (fresh pages: nothing is touched).
    void Background(COrvexDoc& d) {
        piece.background = std::make_unique<CBackgroundMatrix>();
        piece.background->Swap(d.m_3DBackground);
        piece.backgroundBytes = d.m_3DBackgroundBytes;
    }
};

// Copies a block back into the document's fields.  `inUse`, where given,
// holds how far each trimmed array is in use now (measured by the capture
// of the same scope just before); a spectrum's rows are always measured.
struct CReader {
    const std::uint8_t* p;
    CUndoPiece& piece;
    const int* inUse = nullptr;
    void Bytes(void* dst, std::size_t n) {
        std::memcpy(dst, p, n);
        p += n;
    }
    void Count(int& n) { Bytes(&n, sizeof n); }
    void Text(std::string& s) {
        std::uint32_t n = 0;
        Bytes(&n, sizeof n);
        s.assign(reinterpret_cast<const char*>(p), n);
        p += n;
    }
    // The row's leading values back, its rest the tail's value again (where
    // it is not already: pages never written stay unmapped).
    void Trimmed(void* row, int capacity, const CTail& tail) {
        int n = 0;
        Count(n);
        n = std::clamp(n, 0, capacity);
        const int used = inUse != nullptr ? std::clamp(*inUse++, 0, capacity) : UsedLength(row, capacity, tail);
        Bytes(row, tail.unit * static_cast<std::size_t>(n));
        auto* rest = static_cast<unsigned char*>(row) + tail.unit * static_cast<std::size_t>(n);
        for (std::size_t left = tail.unit * static_cast<std::size_t>(std::max(used - n, 0)); left > 0;) {
            const std::size_t bytes = std::min(left, kTailBytes);
            std::memcpy(rest, tail.block, bytes);
            rest += bytes;
            left -= bytes;
        }
    }
    void TrimmedRows(float* first, int rows, int cols) {
        // The rows read need not be the rows measured: from here on every
        // array is measured.
        inUse = nullptr;
        std::vector<std::size_t> at(static_cast<std::size_t>(rows) + 1, 0);
        for (int r = 0; r < rows; ++r) {
            int n = 0;
            std::memcpy(&n, p + at[static_cast<std::size_t>(r)], sizeof n);
            at[static_cast<std::size_t>(r) + 1] =
                at[static_cast<std::size_t>(r)] + sizeof(int) + 4 * static_cast<std::size_t>(std::clamp(n, 0, cols));
        }
        RowsOnCores(at, [&](int r, std::size_t offset) {
            CReader row{p + offset, piece, nullptr};
            row.Trimmed(first + static_cast<std::size_t>(r) * kMaxCols, cols, ZeroWords());
        });
        p += at.back();
    }
    void Background(COrvexDoc& d) {
        d.m_3DBackground.Swap(*piece.background);
        piece.background.reset();
        d.m_3DBackgroundBytes = piece.backgroundBytes;
    }
};

template <class IO, class T>
void Field(IO& io, T& v) {
    io.Bytes(&v, sizeof v);
}

// A whole array of 4-byte words, up to its last one that is not zero.
template <class IO, class A>
void TrimmedField(IO& io, A& values) {
    static_assert(sizeof(A) % 4 == 0, "arrays are trimmed in 4-byte words");
    io.Trimmed(&values, static_cast<int>(sizeof(A) / 4), ZeroWords());
}

template <class IO>
void Row(IO& io, float* row, int n) {
    io.Count(n);
    io.Bytes(row, sizeof(float) * static_cast<std::size_t>(std::clamp(n, 0, kMaxCols)));
}

}  // namespace

// The working curve and its fit state.
template <class IO>
void COrvexDoc::VisitWorkingCurve(IO& io) {
    TrimmedField(io, m_x);
    TrimmedField(io, m_y);
    Field(io, m_points);
    Field(io, m_2DStartPoint);
    Field(io, m_2DEndPoint);
    Field(io, m_2DPrevPoint);
    Field(io, m_2DViewXMin);
    Field(io, m_2DViewXMax);
    Field(io, m_2DViewYMin);
    Field(io, m_2DViewYMax);
    Field(io, m_heatRate);
    TrimmedField(io, m_2DBackground);
    // The fitted curves are computed again from these.
    Field(io, m_a);
    Field(io, m_fitparanum);
    Field(io, m_fitpeaknum);
    Field(io, m_fitCurPeak);
    Field(io, m_fitCurPara);
    Field(io, m_fitR);
    Field(io, m_weightVar);
    Field(io, m_fitFunc);
    Field(io, m_weightExp);
    Field(io, m_fitLoss);
    Field(io, m_fitBackground);
    Field(io, m_peakPos);
    Field(io, m_peakHeight);
    Field(io, m_peakArea);
    io.Trimmed(m_weight, kMaxPoints, UnitSigmas());
    TrimmedField(io, m_alpha);
    TrimmedField(io, m_alphaSave);
    TrimmedField(io, m_lmWork);
    Field(io, m_chisq);
    Field(io, m_ochisq);
    Field(io, m_paraMin);
    Field(io, m_paraMax);
    Field(io, m_ia);
    Field(io, m_mfit);
    Field(io, m_aSave);
    Field(io, m_beta);
    Field(io, m_da);
    Field(io, m_lmVec);
    Field(io, m_step);
    Field(io, m_alamda);
    Field(io, m_formula);
}

// One stored curve but its points.
template <class IO>
void COrvexDoc::VisitSlot(int j, IO& io) {
    Field(io, m_2DHeader[j]);
    Field(io, m_2DPoints[j]);
    Field(io, m_2DStartPoints[j]);
    Field(io, m_2DEndPoints[j]);
    Field(io, m_2DFitPara[j]);
    Field(io, m_2DFitPeakNum[j]);
    Field(io, m_2DFitParaNum[j]);
    Field(io, m_2DFitR[j]);
    Field(io, m_2DWeightVar[j]);
    Field(io, m_2DWeightExp[j]);
    Field(io, m_2DFitLoss[j]);
    Field(io, m_2DFitBackground[j]);
    Field(io, m_2DFitFunc[j]);
    Field(io, m_2DPeakPos[j]);
    Field(io, m_2DPeakHeight[j]);
    Field(io, m_2DPeakArea[j]);
    Field(io, m_2DXMin[j]);
    Field(io, m_2DXMax[j]);
    Field(io, m_2DYMin[j]);
    Field(io, m_2DYMax[j]);
    Field(io, m_2DHeatRate[j]);
    Field(io, m_2DMeasurement[j]);
    Field(io, m_2DDoseEntry[j]);
}

// The spectrum's header, axes, region, cursor and display state.
template <class IO>
void COrvexDoc::VisitSpectrumHead(IO& io) {
    Field(io, m_3DHeader);
    TrimmedField(io, m_3DXAxis);
    TrimmedField(io, m_3DYAxis);
    Field(io, m_3DCols);
    Field(io, m_3DRows);
    Field(io, m_3DRegionStart);
    Field(io, m_3DRegionEnd);
    Field(io, m_3DRegionStartY);
    Field(io, m_3DRegionEndY);
    Field(io, m_3DCurRow);
    Field(io, m_3DCurCol);
    TrimmedField(io, m_3DArrA);
    TrimmedField(io, m_3DArrB);
    TrimmedField(io, m_3DArrC);
    TrimmedField(io, m_3DArrD);
    Field(io, m_3DRangeXMin);
    Field(io, m_3DRangeXMax);
    Field(io, m_3DRangeYMin);
    Field(io, m_3DRangeYMax);
    Field(io, m_3DRangeZMin);
    Field(io, m_3DRangeZMax);
    Field(io, m_bXIsTemp);
    Field(io, m_bContour);
    Field(io, m_b3DRangesStale);
}

template <class IO>
void COrvexDoc::VisitUndoPart(const CUndoPart& part, IO& io) {
    const int first = std::clamp(part.first, 0, kMaxCurves);
    const int last = std::clamp(part.first + part.count, first, kMaxCurves);
    switch (part.kind) {
    case UndoPart::Mode:
        // The display with the mode: a 2D redraw leaves the contour map, so
        // a step that changes the mode brings the map back with it.
        Field(io, m_b3D);
        Field(io, m_bContour);
        Field(io, m_2DPrevCurve);
        Field(io, m_2DFiles);
        break;
    case UndoPart::Working: VisitWorkingCurve(io); break;
    case UndoPart::Slots:
        for (int j = first; j < last; ++j) VisitSlot(j, io);
        break;
    case UndoPart::SlotRowsInUse:
        for (int j = first; j < last; ++j) {
            int n = StoredPoints(j);
            io.Count(n);
            io.Bytes(m_2DX[j], sizeof(float) * static_cast<std::size_t>(n));
            io.Bytes(m_2DY[j], sizeof(float) * static_cast<std::size_t>(n));
        }
        break;
    case UndoPart::SlotRows:
        for (int j = first; j < last; ++j) {
            io.Trimmed(m_2DX[j], kMaxPoints, ZeroWords());
            io.Trimmed(m_2DY[j], kMaxPoints, ZeroWords());
        }
        break;
    case UndoPart::Names:
        for (int j = first; j < last; ++j) io.Text(m_2DFileName[j]);
        break;
    case UndoPart::HeatAxis: TrimmedField(io, m_heatTemp); break;
    case UndoPart::SpectrumHead: VisitSpectrumHead(io); break;
    case UndoPart::SpectrumTitle: io.Text(m_strTitle3D); break;
    case UndoPart::SpectrumMatrix: {
        int rows = Rows3D(), cols = Cols3D();
        io.Count(rows);
        io.Count(cols);
        rows = std::clamp(rows, 0, kMaxRows);
        cols = std::clamp(cols, 0, kMaxCols);
        // Each row up to its last value that is not zero: a new document's
        // spectrum of zeros is held in a few bytes.
        io.TrimmedRows(m_3DData[0], rows, cols);
        break;
    }
    case UndoPart::SpectrumRow: Row(io, m_3DData[std::clamp(part.first, 0, kMaxRows - 1)], Cols3D()); break;
    case UndoPart::Background3D:
        Field(io, m_b3DBackground);
        io.Background(*this);
        break;
    case UndoPart::BackgroundRow: Row(io, m_3DBackground[std::clamp(part.first, 0, kMaxRows - 1)], Cols3D()); break;
    }
}

std::size_t COrvexDoc::UndoScopeBytes(const CUndoScope& scope) {
    CSizer sizer;
    for (const CUndoPart& part : scope) VisitUndoPart(part, sizer);
    return sizer.bytes;
}

void CPendingRows::CopyPart(int r, int from, int to) const {
    if (base == nullptr || r < 0 || r >= static_cast<int>(lengths.size())) return;
    const int n = lengths[static_cast<std::size_t>(r)];
    std::uint8_t* row = base + at[static_cast<std::size_t>(r)];
    if (from == 0) std::memcpy(row, &n, sizeof n);
    from = std::max(from, 0);
    to = std::min(to, n);
    if (from < to)
        std::memcpy(row + sizeof n + sizeof(float) * static_cast<std::size_t>(from),
                    first + static_cast<std::size_t>(r) * kMaxCols + from,
                    sizeof(float) * static_cast<std::size_t>(to - from));
}

bool COrvexDoc::ChangeSpectrumWithUndo(int command, const std::function<void(const SpectrumPartKeeper& keep)>& change) {
    CPendingRows pending;
    const bool kept = TrySnapshot(command, CurrentDataScope(), 0, &pending);
    if (!kept) UndoOutOfMemory();
    change([&pending](int row, int from, int to) { pending.CopyPart(row, from, to); });
    return kept;
}

bool COrvexDoc::ChangeSpectrumRowsWithUndo(int command, const std::function<void(int first, int end)>& change) {
    const int cols = Cols3D();
    return ChangeSpectrumWithUndo(command, [&](const SpectrumPartKeeper& keep) {
        ChangeSpectrumRows([&](int first, int end) {
            for (int r = first; r < end; ++r) keep(r, 0, cols);
            change(first, end);
        });
    });
}

bool COrvexDoc::CapturePiece(const CUndoScope& scope, CUndoPiece& piece, std::vector<int>* lengths,
                             CPendingRows* pending) {
    std::vector<int> measured;
    measured.reserve(64);  // the arrays of a scope of curves, without reallocation
    CSizer sizer;
    sizer.lengths = &measured;
    for (const CUndoPart& part : scope) VisitUndoPart(part, sizer);
    m_undo.SetOutsideBytes(m_3DBackgroundBytes);
    if (!m_undo.Acquire(sizer.bytes, piece.block)) return false;
    piece.scope = scope;
    piece.bytes = sizer.bytes;
    CWriter writer{piece.block.data.get(), piece, measured.data(), pending};
    for (const CUndoPart& part : scope) VisitUndoPart(part, writer);
    if (lengths != nullptr) *lengths = std::move(measured);
    return true;
}

void COrvexDoc::RestorePiece(CUndoPiece& piece, const std::vector<int>* lengths) {
    CReader reader{piece.block.data.get(), piece, lengths != nullptr ? lengths->data() : nullptr};
    for (const CUndoPart& part : piece.scope) VisitUndoPart(part, reader);
}

}  // namespace orvex
