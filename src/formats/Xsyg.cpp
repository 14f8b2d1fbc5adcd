/*
 * Reads an XML document into records with their curves, and later makes a glow curve or a spectrum
 * from one record. ReadXsyg walks the elements from Sample down to Curve, and ParseValues fills a
 * curve's arrays from its text. XsygGlowCurve and XsygSpectrum share one path: FindTrack chooses
 * the temperature curve and the end of its ramp, OnRamp turns a time into a temperature or counts
 * it as left out, and SayLeftOut puts those counts into the notes. FindTrack has to succeed first,
 * because OnRamp uses the track unchecked.
 */
#include "formats/Xsyg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

namespace orvex {

namespace {

// "x,y;x,y;..." into t and v, or "x,y,z;..." into t, v and w; false at a
// value that is not a number or a tuple of another width.
bool ParseValues(const char* text, CXsygCurve& c) {
    const char* p = text;
    // Set by the first tuple and binding for the rest: "1,2;3,4,5" is refused.
    int width = 0;
    while (*p != '\0') {
        while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t' || *p == ';') ++p;
        if (*p == '\0') break;
        double tuple[3];
        int n = 0;
        for (;;) {
            char* end = nullptr;
            const double v = std::strtod(p, &end);
            // n == 3 is tested before storing, so a fourth value is refused rather than written
            // past the array.
            if (end == p || !std::isfinite(v) || n == 3) return false;
            tuple[n++] = v;
            p = end;
            if (*p != ',') break;
            ++p;
        }
        if (n < 2 || (width != 0 && n != width)) return false;
        width = n;
        c.t.push_back(tuple[0]);
        c.v.push_back(tuple[1]);
        if (n == 3) c.w.push_back(tuple[2]);
    }
    // Text without any value is no error: the curve stays empty and does not count as triplets.
    c.triplets = width == 3;
    return true;
}

bool Has(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// Returns the first fitting curve, or nullptr. A type other than "measured" counts as not
// measured, and triplets are passed over because their second value is a wavelength. The pointer
// leads into r.curves, so the record must outlive its use.
const CXsygCurve* Find(const CXsygRecord& r, bool measured, bool counts) {
    for (const CXsygCurve& c : r.curves) {
        if ((c.type == "measured") != measured || c.triplets) continue;
        if (counts ? (!c.detector.empty() && Has(c.descriptor, "cts")) : Has(c.descriptor, "T [")) return &c;
    }
    return nullptr;
}

// Linear interpolation in a track of rising times.
double At(const CXsygCurve& track, double t) {
    const auto hi = std::lower_bound(track.t.begin(), track.t.end(), t);
    // Outside the track the nearest end value holds. The track must not be empty.
    if (hi == track.t.begin()) return track.v.front();
    if (hi == track.t.end()) return track.v.back();
    const std::size_t i = static_cast<std::size_t>(hi - track.t.begin());
    const double t0 = track.t[i - 1], t1 = track.t[i];
    // With 20 at 0 s and 120 at 10 s, the value at 3 s is 20 + 100 * 3 / 10 = 50.
    return t1 > t0 ? track.v[i - 1] + (track.v[i] - track.v[i - 1]) * (t - t0) / (t1 - t0) : track.v[i];
}

// The first programmed step that rises in both time and temperature gives the rate: for 20 at 0 s,
// 20 at 10 s and 470 at 100 s the flat step is passed over, and 450 / 90 = 5. Without such a step
// it is the mean rise of the track from its first point to its maximum, or 0 when the maximum is
// the first point.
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
    // An XML declaration alone would fit too many other files, so "Sequence" must appear with it.
    return Has(head, "<Sample") || (Has(head, "<?xml") && Has(head, "Sequence"));
}

CXsygFile ReadXsyg(const char* data, std::size_t size) {
    CXsygFile file;
    pugi::xml_document doc;
    // load_buffer works on a copy, so the caller's data stays unchanged. The tree ends with this
    // function, which is why the texts are copied into strings.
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
        // A sequence without records is counted as well, so the numbers follow the elements in the
        // file.
        ++sequence;
        for (const pugi::xml_node rec : seq.children("Record")) {
            CXsygRecord r;
            r.number = static_cast<int>(file.records.size()) + 1;
            // pugixml gives an empty text for a missing attribute, so no field here needs a test
            // of its own.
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
                // On a bad value the record in hand is dropped whole, while those before it are
                // kept.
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

namespace {

// The temperature track of a record and the end of its heating ramp.
struct CTrack {
    // Both pointers lead into the record's curves and are valid only as long as it is.
    const CXsygCurve* track = nullptr;
    const CXsygCurve* programmed = nullptr;
    std::size_t top = 0;
    // The time at index top; later times are no longer part of the ramp.
    double end = 0;
    int outside = 0, after = 0;  // times left out so far
};

bool FindTrack(const CXsygRecord& r, CTrack& tr, std::vector<std::string>& notes, std::string& error) {
    const CXsygCurve* measured = Find(r, true, false);
    // Looked for even when there is a measured track, because the heating rate is taken from it
    // first.
    tr.programmed = Find(r, false, false);
    tr.track = measured != nullptr ? measured : tr.programmed;
    if (tr.track == nullptr || tr.track->t.size() < 2) {
        error = "no temperature curve";
        return false;
    }
    if (measured == nullptr) notes.push_back("no measured temperature: the programmed one is used");
    // The binary search in At needs rising times; equal neighbours pass.
    if (!std::is_sorted(tr.track->t.begin(), tr.track->t.end())) {
        error = "the temperature curve's times do not rise";
        return false;
    }
    const std::vector<double>& v = tr.track->v;
    // max_element gives the first of equal maxima, so a hold at the top falls after the ramp: 20,
    // 100, 200, 200, 50 ends it at index 2.
    tr.top = static_cast<std::size_t>(std::max_element(v.begin(), v.end()) - v.begin());
    tr.end = tr.track->t[tr.top];
    return true;
}

// The temperature in K at time t, false (and counted) where it lies outside
// the track's times or after the ramp's end.
bool OnRamp(CTrack& tr, double t, double& kelvin) {
    // Tested before At is called, which would otherwise stretch the end temperatures over times
    // never measured. Each time adds to one of the two counters at most.
    if (t < tr.track->t.front() || t > tr.track->t.back()) {
        ++tr.outside;
        return false;
    }
    if (t > tr.end) {
        ++tr.after;
        return false;
    }
    // The track is in degrees C, the result in kelvin.
    kelvin = At(*tr.track, t) + 273.15;
    return true;
}

void SayLeftOut(const CTrack& tr, const char* what, std::vector<std::string>& notes) {
    if (tr.outside > 0)
        notes.push_back(std::string(what) +
                        " left out outside the temperature curve's times: " + std::to_string(tr.outside));
    if (tr.after > 0)
        notes.push_back(std::string(what) +
                        " left out after the temperature's maximum (hold, cooling): " + std::to_string(tr.after));
}

}  // namespace

// The record's type is not looked at. Points keep the order of the counts, so x can step back
// where the measured temperature does; when error is set, x and y are empty but notes may not be.
CXsygGlowCurve XsygGlowCurve(const CXsygRecord& r) {
    CXsygGlowCurve g;
    const CXsygCurve* counts = Find(r, true, true);
    if (counts == nullptr) {
        g.error = "no curve of counts";
        return g;
    }
    CTrack tr;
    if (!FindTrack(r, tr, g.notes, g.error)) return g;
    for (std::size_t i = 0; i < counts->t.size(); ++i) {
        double kelvin = 0;
        if (!OnRamp(tr, counts->t[i], kelvin)) continue;
        g.x.push_back(static_cast<float>(kelvin));
        g.y.push_back(static_cast<float>(counts->v[i]));
    }
    SayLeftOut(tr, "counts", g.notes);
    g.heatingRate = HeatingRate(tr.programmed, *tr.track, tr.top);
    if (g.x.empty()) g.error = "no count lies on the heating ramp";
    return g;
}

bool IsXsygSpectrum(const CXsygRecord& r) {
    // A triplet curve of any type is enough here, while XsygSpectrum asks for a measured one and
    // may still answer with an error.
    return r.recordType == "TL" &&
           std::any_of(r.curves.begin(), r.curves.end(), [](const CXsygCurve& c) { return c.triplets; });
}

CXsygSpectrum XsygSpectrum(const CXsygRecord& r) {
    CXsygSpectrum sp;
    const auto curve = std::find_if(r.curves.begin(), r.curves.end(),
                                    [](const CXsygCurve& c) { return c.triplets && c.type == "measured"; });
    if (curve == r.curves.end()) {
        sp.error = "no measured curve of counts per wavelength";
        return sp;
    }
    CTrack tr;
    if (!FindTrack(r, tr, sp.notes, sp.error)) return sp;
    // The distinct wavelengths, sorted, become the columns. They are compared exactly, so two that
    // differ in the last digit take a column each.
    std::vector<double> waves = curve->v;
    std::sort(waves.begin(), waves.end());
    waves.erase(std::unique(waves.begin(), waves.end()), waves.end());
    // Checked before any row is laid out, as each row takes one float per wavelength.
    if (waves.size() > kMaxSpectrumColumns) {
        sp.error = "more than " + std::to_string(kMaxSpectrumColumns) + " wavelengths";
        return sp;
    }
    sp.wavelengths.assign(waves.begin(), waves.end());
    // A row starts where the time changes.
    bool onRamp = false;
    int dropped = 0;
    for (std::size_t i = 0; i < curve->t.size(); ++i) {
        // Values of one time must stand together: a time that comes back later starts a row of its
        // own.
        if (i == 0 || curve->t[i] != curve->t[i - 1]) {
            // Comes before OnRamp, so times beyond the limit are counted as dropped wherever they
            // lie. With onRamp false, the other values of that time are skipped below.
            if (sp.temperatures.size() == kMaxSpectrumRows) {
                ++dropped;
                onRamp = false;
                continue;
            }
            double kelvin = 0;
            onRamp = OnRamp(tr, curve->t[i], kelvin);
            if (onRamp) {
                sp.temperatures.push_back(static_cast<float>(kelvin));
                // The new row starts at 0, which is what a wavelength without a value keeps.
                sp.counts.resize(sp.counts.size() + waves.size(), 0.0f);
            }
        }
        if (!onRamp) continue;
        // The exact wavelength is found, since waves was built from these same values.
        const std::size_t col =
            static_cast<std::size_t>(std::lower_bound(waves.begin(), waves.end(), curve->v[i]) - waves.begin());
        // The last row starts at size - waves.size(): with 3 wavelengths and 2 rows, column 1 is
        // index 6 - 3 + 1 = 4. A wavelength given twice at one time keeps its later value.
        sp.counts[sp.counts.size() - waves.size() + col] = static_cast<float>(curve->w[i]);
    }
    // OnRamp ran once per row here, so the numbers in these notes are rows, not single counts.
    SayLeftOut(tr, "spectra", sp.notes);
    if (dropped > 0)
        sp.notes.push_back("spectra left out beyond " + std::to_string(kMaxSpectrumRows) +
                           " rows: " + std::to_string(dropped));
    if (sp.temperatures.empty()) sp.error = "no spectrum lies on the heating ramp";
    return sp;
}

}  // namespace orvex
