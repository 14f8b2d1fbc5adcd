// The texts built from an instrument header: the file information of a
// glow curve and of a spectrum, the heating-program axis, the data summary
// and title, and the code-page conversion in both directions.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FreshDocument.h"
#include "document/COrvexDoc.h"
#include "platform/BatchUi.h"
#include "platform/TextEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    std::uint8_t header[kHeaderSize] = {};
    if (size > 0) std::memcpy(header, data, size < sizeof header ? size : sizeof header);

    CBatchUi ui(nullptr);
    fuzz::CFreshDocument doc(ui);
    std::memcpy(doc->m_2DHeader[0], header, kHeaderSize);
    std::memcpy(doc->m_3DHeader, header, kHeaderSize);
    const std::string text(reinterpret_cast<const char*>(data), size);
    doc->m_2DFileName[0] = GbkToUtf8(text);
    doc->m_strTitle3D = doc->m_2DFileName[0];
    doc->m_2DFiles = 1;

    doc->ComputeHeatingAxis(header);
    doc->BuildFileInfo(0);
    doc->BuildFileInfo(-1);
    doc->LoadCurve(0);
    doc->ShowDataSummary();
    doc->UpdateTitle();
    doc->m_b3D = 1;
    doc->m_3DRows = 3;  // a small spectrum: the texts, not the range scan, are tested here
    doc->m_3DCols = 4;
    doc->ShowDataSummary();
    doc->UpdateTitle();

    // Decoding costs no byte below 0x80 that starts the text, and every
    // character decoded encodes back to itself (a replacement character
    // becomes '?').
    const std::string utf8 = GbkToUtf8(text);
    if (size > 0 && data[0] < 0x80 && (utf8.empty() || utf8[0] != static_cast<char>(data[0]))) std::abort();
    std::string expected;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8.compare(i, 3, "\xEF\xBF\xBD") == 0) {
            expected += '?';
            i += 2;
        } else {
            expected += utf8[i];
        }
    }
    if (GbkToUtf8(Utf8ToGbk(utf8)) != expected) std::abort();
    return 0;
}
