/*
 * Writes the working curve or the spectrum as text through a 64 KiB line buffer. Each export
 * creates its own writer, formats line by line and returns the result of a last Flush, which also
 * reports any earlier failure. The caller keeps the file and closes it.
 */
#include "document/TextExport.h"

#include <algorithm>
#include <cstdarg>

#include "document/COrvexDoc.h"
#include "platform/Format.h"

namespace orvex {

namespace {

// Appends printf output to a line buffer that goes to the file in large
// blocks; line ends are written as CR LF by the formats themselves.
class CLineWriter {
public:
    explicit CLineWriter(std::FILE* file) : m_file(file) {}
    // A failure here would go unseen, so the exports call Flush themselves first; this one then
    // finds the buffer empty.
    ~CLineWriter() { Flush(); }

    void Printf(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        if (m_used + kSlack > sizeof m_buf) Flush();
        std::va_list args;
        va_start(args, fmt);
        int n = std::vsnprintf(m_buf + m_used, sizeof m_buf - m_used, fmt, args);
        va_end(args);
        if (n < 0) {
            m_ok = false;
            return;
        }
        // n leaves out the terminating zero, so n equal to the room left already means cut-off
        // text. m_used has not moved, so Flush writes only the complete output before it, and the
        // arguments are read afresh.
        if (static_cast<std::size_t>(n) >= sizeof m_buf - m_used) {
            // A single number wider than the slack: write it on its own.
            Flush();
            std::va_list again;
            va_start(again, fmt);
            if (std::vfprintf(m_file, fmt, again) < 0) m_ok = false;
            va_end(again);
            return;
        }
        m_used += static_cast<std::size_t>(n);
    }

    bool Flush() {
        if (m_used > 0 && std::fwrite(m_buf, 1, m_used, m_file) != m_used) m_ok = false;
        m_used = 0;
        return m_ok;
    }

private:
    static constexpr std::size_t kSlack = 512;
    std::FILE* m_file;
    char m_buf[1 << 16];
    std::size_t m_used = 0;
    bool m_ok = true;
    CLocaleScope m_locale;
};

}  // namespace

bool WriteText2D(const COrvexDoc& doc, std::FILE* file) {
    CLineWriter out(file);
    out.Printf("ORX 2D data\r\n");
    const int n = doc.Points();
    for (int i = 0; i < n; ++i) out.Printf("%-8.2f,%-12.2f\r\n", doc.m_x[i], doc.m_y[i]);
    return out.Flush();
}

bool WriteTable3D(const COrvexDoc& doc, std::FILE* file) {
    CLineWriter out(file);
    const int rows = doc.Rows3D(), cols = doc.Cols3D();
    out.Printf("ORX 3D data\r\n");
    // The leading comma leaves the cell above the wavelengths empty: 300 and 310 give ",  300.00,
    // 310.00".
    for (int r = 0; r < rows; ++r) out.Printf(",%8.2f", doc.m_3DYAxis[r]);
    out.Printf("\r\n");
    for (int c = 0; c < cols; ++c) {
        out.Printf("%8.2f", doc.m_3DXAxis[c]);
        for (int r = 0; r < rows; ++r) out.Printf(",%8.2f", doc.m_3DData[r][c]);
        out.Printf("\r\n");
    }
    return out.Flush();
}

bool WriteList3D(const COrvexDoc& doc, std::FILE* file) {
    CLineWriter out(file);
    const int rows = doc.Rows3D(), cols = doc.Cols3D();
    out.Printf("Wavelength\tTemperature\tIntensity\r\n");
    // Temperature must be the outer loop: ReadTextData starts a new row whenever it changes from
    // one line to the next.
    for (int r = 0; r < rows; ++r) {
        const float* row = doc.m_3DData[r];
        for (int c = 0; c < cols; ++c)
            out.Printf("%6.2f\t%8.2f\t%8.2f\r\n", doc.m_3DXAxis[c], doc.m_3DYAxis[r], row[c]);
    }
    return out.Flush();
}

}  // namespace orvex
