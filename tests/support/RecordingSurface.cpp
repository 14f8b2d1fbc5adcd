/*
 * Stores each line with the pen and invert state in force when it was drawn, and answers queries
 * by scanning the recorded lists.
 */
#include "RecordingSurface.h"

namespace orvex::test {

// Pen, position, invert state and origin survive.
void CRecordingSurface::Clear() {
    lines.clear();
    texts.clear();
    pixels.clear();
    fills.clear();
    images.clear();
    fonts.clear();
}

void CRecordingSurface::LineTo(int x, int y) {
    lines.push_back({m_x, m_y, x, y, m_pen, m_invert});
    m_x = x;
    m_y = y;
}

std::vector<std::string> CRecordingSurface::TextsAtY(int y) const {
    std::vector<std::string> out;
    for (const auto& t : texts)
        if (t.y == y) out.push_back(t.text);
    return out;
}

// The last match wins, as later pixels overpaint earlier ones; the pointer dies when pixels grows
// or is cleared.
const CRecordingSurface::Pixel* CRecordingSurface::PixelAt(int x, int y) const {
    const Pixel* found = nullptr;
    for (const auto& p : pixels)
        if (p.x == x && p.y == y) found = &p;
    return found;
}

int CRecordingSurface::LinesWithPen(const CPen& pen) const {
    int n = 0;
    for (const auto& l : lines)
        if (l.pen.width == pen.width && l.pen.colour == pen.colour) ++n;
    return n;
}

}  // namespace orvex::test
