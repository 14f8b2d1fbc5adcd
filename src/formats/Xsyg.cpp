#include "formats/Xsyg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

namespace orvex {

namespace {

// "x,y;x,y;..." into t and v; false at a value that is not a number.
bool ParseValues(const char* text, CXsygCurve& c) {
    const char* p = text;
    while (*p != '\0') {
        while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t' || *p == ';') ++p;
        if (*p == '\0') break;
        char* end = nullptr;
        const double t = std::strtod(p, &end);
        if (end == p || *end != ',') return false;
        p = end + 1;
        const double v = std::strtod(p, &end);
        if (end == p || !std::isfinite(t) || !std::isfinite(v)) return false;
        p = end;
        c.t.push_back(t);
        c.v.push_back(v);
    }
    return true;
}

bool Has(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

const CXsygCurve* Find(const CXsygRecord& r, bool measured, bool counts) {
    for (const CXsygCurve& c : r.curves) {
        if ((c.type == "measured") != measured) continue;
        if (counts ? (!c.detector.empty() && Has(c.descriptor, "cts")) : Has(c.descriptor, "T [")) return &c;
    }
    return nullptr;
}

// Linear interpolation in a track of rising times.
double At(const CXsygCurve& track, double t) {
    const auto hi = std::lower_bound(track.t.begin(), track.t.end(), t);
    if (hi == track.t.begin()) return track.v.front();
    if (hi == track.t.end()) return track.v.back();
    const std::size_t i = static_cast<std::size_t>(hi - track.t.begin());
    const double t0 = track.t[i - 1], t1 = track.t[i];
    return t1 > t0 ? track.v[i - 1] + (track.v[i] - track.v[i - 1]) * (t - t0) / (t1 - t0) : track.v[i];
}

double HeatingRate(const CXsygCurve* programmed, const CXsygCurve& track, std::size_t top) {
    if (programmed != nullptr)
        for (std::size_t i = 1; i < programmed->t.size(); ++i)
            if (programmed->v[i] > programmed->v[i - 1] && programmed->t[i] > programmed->t[i - 1])
                return (programmed->v[i] - programmed->v[i - 1]) / (programmed->t[i] - programmed->t[i - 1]);
    return top > 0 && track.t[top] > track.t[0] ? (track.v[top] - track.v[0]) / (track.t[top] - track.t[0]) : 0;
}

}  // namespace

bool LooksLikeXsyg(const char* data, std::size_t size) {
    const std::string head(data, std::min<std::size_t>(size, 1024));
    return Has(head, "<Sample") || (Has(head, "<?xml") && Has(head, "Sequence"));
}

CXsygFile ReadXsyg(const char* data, std::size_t size) {
    CXsygFile file;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(data, size);
    if (!parsed) {
        file.fault = "not well-formed XML at byte " + std::to_string(parsed.offset) + ": " + parsed.description();
        return file;
    }
    const pugi::xml_node sample = doc.child("Sample");
    if (!sample) {
        file.fault = "no Sample element";
        return file;
    }
    int sequence = 0;
    for (const pugi::xml_node seq : sample.children("Sequence")) {
        ++sequence;
        for (const pugi::xml_node rec : seq.children("Record")) {
            CXsygRecord r;
            r.number = static_cast<int>(file.records.size()) + 1;
            r.recordType = rec.attribute("recordType").value();
            r.sequence = sequence;
            r.position = seq.attribute("position").value();
            r.sampleName = sample.attribute("name").value();
            r.sequenceName = seq.attribute("name").value();
            r.startDate = rec.attribute("startDate").value();
            for (const pugi::xml_node curve : rec.children("Curve")) {
                CXsygCurve c;
                c.type = curve.attribute("curveType").value();
                c.detector = curve.attribute("detector").value();
                c.descriptor = curve.attribute("curveDescripter").value();
                if (!ParseValues(curve.child_value(), c)) {
                    file.fault = "record " + std::to_string(r.number) + ": a curve value that is not a number (" +
                                 c.descriptor + ")";
                    return file;
                }
                r.curves.push_back(std::move(c));
            }
            file.records.push_back(std::move(r));
        }
    }
    return file;
}

CXsygGlowCurve XsygGlowCurve(const CXsygRecord& r) {
    CXsygGlowCurve g;
    const CXsygCurve* counts = Find(r, true, true);
    const CXsygCurve* measured = Find(r, true, false);
    const CXsygCurve* programmed = Find(r, false, false);
    if (counts == nullptr) {
        g.error = "no curve of counts";
        return g;
    }
    const CXsygCurve* track = measured != nullptr ? measured : programmed;
    if (track == nullptr || track->t.size() < 2) {
        g.error = "no temperature curve";
        return g;
    }
    if (measured == nullptr) g.notes.push_back("no measured temperature: the programmed one is used");
    if (!std::is_sorted(track->t.begin(), track->t.end())) {
        g.error = "the temperature curve's times do not rise";
        return g;
    }
    const std::size_t top =
        static_cast<std::size_t>(std::max_element(track->v.begin(), track->v.end()) - track->v.begin());
    const double end = track->t[top];
    int outside = 0, after = 0;
    for (std::size_t i = 0; i < counts->t.size(); ++i) {
        const double t = counts->t[i];
        if (t < track->t.front() || t > track->t.back()) {
            ++outside;
        } else if (t > end) {
            ++after;
        } else {
            g.x.push_back(static_cast<float>(At(*track, t) + 273.15));
            g.y.push_back(static_cast<float>(counts->v[i]));
        }
    }
    if (outside > 0)
        g.notes.push_back(std::to_string(outside) + " counts outside the temperature curve's times are left out");
    if (after > 0)
        g.notes.push_back(std::to_string(after) +
                          " counts after the temperature's maximum (hold, cooling) are left out");
    g.heatingRate = HeatingRate(programmed, *track, top);
    if (g.x.empty()) g.error = "no count lies on the heating ramp";
    return g;
}

}  // namespace orvex
