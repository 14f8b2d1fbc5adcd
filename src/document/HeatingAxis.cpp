// Temperature of every point from the header's three-segment heating
// program.
#include <cstdint>

#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"

namespace orvex {

void COrvexDoc::ComputeHeatingAxis(const std::uint8_t* h) {
    const std::int64_t period = hdr::U16(h, hdr::kPeriod);
    struct Segment {
        double start, rate, end;
        int points;
    };
    const double end1 = hdr::U16(h, hdr::kEnd1) / 10.0;
    const double end2 = hdr::U16(h, hdr::kEnd2) / 10.0;
    const double end3 = hdr::U16(h, hdr::kEnd3) / 10.0;
    const Segment segments[3] = {
        {hdr::U16(h, hdr::kInitialTemp) / 10.0, hdr::U8(h, hdr::kRate1) / 10.0, end1, hdr::U16(h, hdr::kSegPoints1)},
        {end1, hdr::U8(h, hdr::kRate2) / 10.0, end2, hdr::U16(h, hdr::kSegPoints1 + 2)},
        {end2, hdr::U8(h, hdr::kRate3) / 10.0, end3, hdr::U16(h, hdr::kSegPoints1 + 4)},
    };
    // Points beyond the axis's capacity are not computed: no curve can hold
    // them, and the reader never asks for them.
    int out = 0;
    for (const Segment& seg : segments) {
        for (int i = 0; i < seg.points && out < kMaxPoints; ++i, ++out) {
            double t = seg.start + static_cast<double>(period * i) / 10.0 * seg.rate;
            if (t > seg.end) t = seg.end;
            m_heatTemp[out] = static_cast<float>(t);
        }
    }
}

}  // namespace orvex
