// Reading and writing a full-size spectrum record (8192 x 2048 floats)
// through the document, beside plain fread/fwrite of the same bytes in the
// same run; and the paths a user takes: the Open command, and Save as with
// its temporary file and sync (beside fwrite + fsync of the same bytes).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"
#include "platform/BatchUi.h"

namespace {

using orvex::COrvexDoc;

// The declaration order matters: doc is constructed with a reference to ui, so ui has to come
// before it and is destroyed after it. The process id in path keeps two runs at the same time from
// overwriting each other's record.
struct Fixture {
    orvex::CBatchUi ui{nullptr};
    std::unique_ptr<COrvexDoc> doc = std::make_unique<COrvexDoc>(ui);
    std::string path = "/tmp/orvex-bench-" + std::to_string(getpid()) + ".orx";
    std::vector<char> plain;

    Fixture() {
        doc->m_b3D = 1;
        doc->m_3DRows = orvex::kMaxRows;
        doc->m_3DCols = orvex::kMaxCols;
        // The counts go into the header bytes as well as the document's fields, and the two have
        // to agree. Both fit in 16 bits: 2048 and 8192.
        orvex::hdr::SetU16(doc->m_3DHeader, orvex::hdr::kColumns, orvex::kMaxCols);
        orvex::hdr::SetU16(doc->m_3DHeader, orvex::hdr::kPoints, orvex::kMaxRows);
        for (int r = 0; r < orvex::kMaxRows; ++r)
            for (int c = 0; c < orvex::kMaxCols; ++c) doc->m_3DData[r][c] = static_cast<float>(r + c);
        Write();
        // Sized only once the row and column counts are set, since the length is asked of the
        // document. The matrix alone takes 8192 x 2048 x 4 = 67,108,864 bytes.
        plain.resize(static_cast<std::size_t>(doc->RecordLength()));
    }
    ~Fixture() { std::remove(path.c_str()); }

    void Write() {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        orvex::CArchive ar(f, orvex::CArchive::Mode::Store);
        doc->Serialize(ar);
        // Flushed before fclose, because ar is destroyed only at the end of the function, when f
        // is already closed.
        ar.Flush();
        std::fclose(f);
    }
};

// Built on the first call and kept until the process exits, when its destructor deletes the
// record. Callers fetch it before their timed loop, so filling the matrix is not measured.
Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_Read3DRecordThroughDocument(benchmark::State& state) {
    Fixture& fx = Shared();
    for (auto _ : state) {
        std::FILE* f = std::fopen(fx.path.c_str(), "rb");
        orvex::CArchive ar(f, orvex::CArchive::Mode::Load);
        // Loads into the same document that wrote the record, so the later write and save
        // benchmarks still have a full-size spectrum to store.
        fx.doc->Serialize(ar);
        std::fclose(f);
        if (!ar.Ok()) state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fx.plain.size()));
}

void BM_FreadSameBytes(benchmark::State& state) {
    Fixture& fx = Shared();
    for (auto _ : state) {
        std::FILE* f = std::fopen(fx.path.c_str(), "rb");
        std::size_t n = std::fread(fx.plain.data(), 1, fx.plain.size(), f);
        std::fclose(f);
        // Keeps the compiler from treating the read count as unused.
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fx.plain.size()));
}

void BM_Write3DRecordThroughDocument(benchmark::State& state) {
    Fixture& fx = Shared();
    for (auto _ : state) fx.Write();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fx.plain.size()));
}

void BM_FwriteSameBytes(benchmark::State& state) {
    Fixture& fx = Shared();
    for (auto _ : state) {
        std::FILE* f = std::fopen(fx.path.c_str(), "wb");
        // The bytes are whatever plain holds: the record if the fread benchmark ran before, zeros
        // from resize if this one runs alone. Only their number matters here.
        std::fwrite(fx.plain.data(), 1, fx.plain.size(), f);
        std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fx.plain.size()));
    fx.Write();  // leave a valid record for the read benchmarks
}

void BM_OpenCommand(benchmark::State& state) {
    Fixture& fx = Shared();
    for (auto _ : state) {
        // One path is queued for each Open, and OnFileOpen returns the number of files read, so
        // anything but 1 is a failure.
        fx.ui.QueueOpenPaths({fx.path});
        if (fx.doc->OnFileOpen() != 1) state.SkipWithError("open failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fx.plain.size()));
}

void BM_SaveAsCommand(benchmark::State& state) {
    Fixture& fx = Shared();
    // A separate target leaves the shared record untouched. From the second iteration on, the save
    // meets a file that already exists.
    const std::string out = fx.path + ".saved.orx";
    for (auto _ : state) {
        fx.ui.QueueSavePath(out);
        fx.doc->OnFileSaveAs();
    }
    std::remove(out.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fx.plain.size()));
}

void BM_FwriteAndFsyncSameBytes(benchmark::State& state) {
    Fixture& fx = Shared();
    const std::string out = fx.path + ".plain";
    for (auto _ : state) {
        std::FILE* f = std::fopen(out.c_str(), "wb");
        std::fwrite(fx.plain.data(), 1, fx.plain.size(), f);
        // fsync covers only what the kernel has received, so the stdio buffer must be emptied
        // first.
        std::fflush(f);
        fsync(fileno(f));
        std::fclose(f);
    }
    std::remove(out.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fx.plain.size()));
}

// Benchmarks run in the order registered here, but a filter can pick any one alone, so each gets
// its record through Shared() and not from an earlier benchmark.
BENCHMARK(BM_Read3DRecordThroughDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write3DRecordThroughDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAsCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteAndFsyncSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
