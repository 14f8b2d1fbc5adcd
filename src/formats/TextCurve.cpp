/*
 * Turns lines of text into glow curves in one pass. ReadTextCurves cuts the buffer into lines and
 * hands them to a CReader, which takes them as header until the first row of numbers and from then
 * on adds a point per row to the curve in hand. A change of sample closes that curve through
 * Finish, and End closes the last one, so End has to follow the last line. The layout taken from
 * the line of column names decides which fields are read and in which unit, and the first fault
 * stops the reading.
 */
#include "formats/TextCurve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/Format.h"

namespace orvex {

namespace {

constexpr std::size_t kMaxCurvePoints = 8192;

std::string Lower(std::string s) {
    // The character is taken as unsigned because tolower is not defined for negative values other
    // than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// A line's fields by the separator rule above; a field is trimmed, and an
// empty one keeps its place where the separator is a tab, ';' or ','.
std::vector<std::string> SplitLine(const std::string& line, bool& decimalComma) {
    char sep = ' ';
    if (line.find('\t') != std::string::npos)
        sep = '\t';
    else if (line.find(';') != std::string::npos)
        sep = ';';
    else if (line.find(',') != std::string::npos)
        sep = ',';
    // Where the line is split at a tab or ';', a comma left inside a field can only belong to a
    // number.
    decimalComma = sep == '\t' || sep == ';';
    std::vector<std::string> out;
    std::size_t start = 0;
    // start may equal the size, so that an empty field after a last separator is seen too; the
    // loop below then drops empty fields from the end. "1,,3" keeps three fields, while "1   3"
    // gives two.
    while (start <= line.size()) {
        std::size_t end = line.find(sep, start);
        if (end == std::string::npos) end = line.size();
        std::string field = Trim(line.substr(start, end - start));
        if (sep != ' ' || !field.empty()) out.push_back(std::move(field));
        start = end + 1;
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

bool Number(std::string f, bool decimalComma, double& v) {
    // A field that also has a point keeps its commas and so fails below: "1.234,5" is refused
    // rather than guessed at.
    if (decimalComma && f.find('.') == std::string::npos) std::replace(f.begin(), f.end(), ',', '.');
    const char* begin = f.c_str();
    // from_chars does not accept a leading plus sign.
    if (*begin == '+') ++begin;
    const char* end = f.c_str() + f.size();
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    // The whole field must be used up, so "12abc" is no number. "inf" and "nan" do pass here and
    // are refused in Row.
    return begin != end && ec == std::errc() && ptr == end;
}

// The text must already be in lower case, as the marks are; the same holds for SaysCelsius.
bool SaysKelvin(const std::string& lower) {
    for (const char* mark : {"kelvin", "(k)", "[k]", "/k", "in k", "unit: k", "unit=k", "units: k"})
        if (lower.find(mark) != std::string::npos) return true;
    // A bare unit counts only at the very end, as in "temperature k".
    return lower.size() > 2 && lower.compare(lower.size() - 2, 2, " k") == 0;
}

bool SaysCelsius(const std::string& lower) {
    for (const char* mark : {"°c", "degc", "deg c", "celsius", "(c)", "[c]"})
        if (lower.find(mark) != std::string::npos) return true;
    return false;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Which columns a line names, and how its values are read.
struct CLayout {
    // The defaults describe a file without column names: temperature first, counts second, in
    // kelvin. -1 means that there is no such column.
    std::size_t temp = 0, counts = 1;
    int sample = -1, time = -1;
    double timeScale = 0;  // s per unit of the time column, 0 when not said
    bool named = false, tld = false, celsius = false;
    std::string tempName = "temperature", countsName = "counts";
};

// The first column that fits a role takes it, and a column takes one role only. Both temperature
// and counts must be found for the line to count as naming columns.
bool ReadColumnNames(const std::vector<std::string>& fields, CLayout& layout) {
    int temp = -1, counts = -1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string name = Lower(fields[i]);
        const int col = static_cast<int>(i);
        if (temp < 0 && StartsWith(name, "temp")) {
            temp = col;
        } else if (counts < 0 &&
                   (name.find("count") != std::string::npos || StartsWith(name, "cts") ||
                    StartsWith(name, "intensity") || StartsWith(name, "signal") || StartsWith(name, "pmt") ||
                    name == "tl" || StartsWith(name, "tl ") || StartsWith(name, "tl("))) {
            counts = col;
        } else if (layout.sample < 0 && StartsWith(name, "sample")) {
            layout.sample = col;
        } else if (layout.time < 0 && StartsWith(name, "time")) {
            layout.time = col;
            if (name.find("(ms)") != std::string::npos || name.find("[ms]") != std::string::npos)
                layout.timeScale = 0.001;
            else if (name.find("(s)") != std::string::npos || name.find("[s]") != std::string::npos)
                layout.timeScale = 1;
        }
    }
    if (temp < 0 || counts < 0) {
        // These two were written into the layout during the search, so a line that fails has to
        // put them back.
        layout.sample = layout.time = -1;
        return false;
    }
    layout.temp = static_cast<std::size_t>(temp);
    layout.counts = static_cast<std::size_t>(counts);
    // Kept as spelled in the file, because Header looks for the unit in it and the faults quote
    // it.
    layout.tempName = fields[layout.temp];
    layout.countsName = fields[layout.counts];
    layout.named = true;
    return true;
}

// The slope of temperature over time by least squares, in K/s.
double HeatingRate(const std::vector<double>& t, const std::vector<float>& x) {
    const std::size_t n = std::min(t.size(), x.size());
    if (n < 2) return 0;
    double mt = 0, mx = 0;
    for (std::size_t i = 0; i < n; ++i) mt += t[i] / n, mx += x[i] / static_cast<double>(n);
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < n; ++i) sxy += (t[i] - mt) * (x[i] - mx), sxx += (t[i] - mt) * (t[i] - mt);
    // Times 0, 1, 2 s with 300, 305, 310 K give 10 / 2 = 5 K/s. Equal times leave sxx at 0 and so
    // no rate.
    const double rate = sxx > 0 ? sxy / sxx : 0;
    // A temperature that falls with time gives 0 as well, not a negative rate.
    return std::isfinite(rate) && rate > 0 ? rate : 0;
}

// Reads one line at a time. Until m_started is set a line that is no row counts as header;
// afterwards it is a fault. m_curve and m_times belong to the curve in hand and are emptied
// together by Finish.
class CReader {
public:
    CTextCurves out;

    void Line(const std::string& raw, int number) {
        bool decimalComma = false;
        const std::vector<std::string> f = SplitLine(raw, decimalComma);
        // Blank lines are passed over wherever they stand, and so is whatever follows a fault.
        if (f.empty() || !out.fault.empty()) return;
        double t = 0, c = 0;
        // The size is tested before the fields are touched. Until a line has named the columns
        // these are 0 and 1, so a header line that begins with two numeric fields is taken as the
        // first row.
        const bool row = f.size() > std::max(m_layout.temp, m_layout.counts) &&
                         Number(f[m_layout.temp], decimalComma, t) && Number(f[m_layout.counts], decimalComma, c);
        if (!m_started && !row) {
            Header(f, raw);
            return;
        }
        if (!row) {
            out.fault = m_layout.tld ? Format("line %d: the %s or %s column holds no number", number,
                                              m_layout.tempName.c_str(), m_layout.countsName.c_str())
                                     : Format("line %d is not two numbers", number);
            return;
        }
        ++out.rows;
        m_started = true;
        // f.size() stands for a column that is absent, so one comparison covers both no such
        // column and a row too short to have it.
        const std::size_t s = m_layout.sample >= 0 ? static_cast<std::size_t>(m_layout.sample) : f.size();
        const std::string sample = s < f.size() ? f[s] : std::string();
        // The old curve is closed before this row's time and point are stored, or they would land
        // in it. Samples A, A, B, A give three curves, since only neighbouring rows are joined.
        if (m_curve.x.empty() || sample != m_curve.sample) Finish(number), m_curve.sample = sample;
        double time = 0;
        const std::size_t tc = m_layout.time >= 0 ? static_cast<std::size_t>(m_layout.time) : f.size();
        // A time that cannot be read is skipped without a fault; the times are then fewer than the
        // points, and Finish gives no heating rate.
        if (m_layout.timeScale > 0 && tc < f.size() && Number(f[tc], decimalComma, time))
            m_times.push_back(time * m_layout.timeScale);
        Row(t, c, number);
    }

    void End(int lines) {
        Finish(lines);
        if (out.curves.empty() && out.fault.empty()) out.fault = "no points";
    }

private:
    CLayout m_layout;
    bool m_started = false;
    int m_headerLines = 0;
    std::vector<std::string> m_headerText;
    CTextCurve m_curve;
    std::vector<double> m_times;

    void Header(const std::vector<std::string>& f, const std::string& raw) {
        if (!m_layout.named && ReadColumnNames(f, m_layout)) {
            // "Temperature,Counts" on the first line stays in K, while "Sample,Temperature,Counts"
            // is read as °C because it has three fields.
            m_layout.tld = f.size() > 2 || m_headerLines > 0;
            bool kelvin = SaysKelvin(Lower(m_layout.tempName)), celsius = SaysCelsius(Lower(m_layout.tempName));
            // Only header lines above the column names are searched for the unit, and kelvin wins
            // where both units are named.
            for (const std::string& h : m_headerText) kelvin = kelvin || SaysKelvin(Lower(h));
            m_layout.celsius = !kelvin && (celsius || m_layout.tld);
            return;
        }
        if (m_headerLines++ == 0) out.title = Trim(raw);
        m_headerText.push_back(raw);
    }

    void Row(double t, double c, int number) {
        // Tested before adding: point 8192 is still taken and the next one refused.
        if (m_curve.x.size() == kMaxCurvePoints) {
            out.fault = Format("line %d: more than 8192 points", number);
            return;
        }
        // The shift comes before the test against 0, so -10 °C is kept, as 263.15 K.
        if (m_layout.celsius) t += 273.15;
        // Narrowed first and tested afterwards, since 1e39 is finite as a double but not as a
        // float.
        const auto tf = static_cast<float>(t), cf = static_cast<float>(c);
        if (!std::isfinite(tf) || !std::isfinite(cf)) {
            out.fault = Format("line %d holds a value that is not a finite number (in single precision)", number);
        } else if (!(tf > 0)) {
            out.fault = Format("line %d: a temperature of %g K (temperatures are in kelvin, above 0)", number, t);
        } else {
            m_curve.x.push_back(tf);
            m_curve.y.push_back(cf);
        }
    }

    // The curve read so far joins the list, checked and in rising order.
    void Finish(int number) {
        // The members are emptied before any return, so the next curve starts from nothing. After
        // a fault the curve in hand is dropped, and only those closed earlier remain.
        CTextCurve c = std::move(m_curve);
        std::vector<double> times = std::move(m_times);
        m_curve = {};
        m_times.clear();
        if (c.x.empty() || !out.fault.empty()) return;
        // A curve of a single point is let through.
        if (c.x.size() > 1 && std::all_of(c.x.begin(), c.x.end(), [&c](float v) { return v == c.x.front(); })) {
            out.fault =
                Format("line %d: every temperature is %g K: no glow curve", number, static_cast<double>(c.x.front()));
            return;
        }
        // A rate needs one time for each point. It is worked out before the turning below, while
        // times and temperatures still match by index.
        if (times.size() == c.x.size()) c.heatingRate = HeatingRate(times, c.x);
        if (m_layout.celsius) c.notes.push_back("temperatures read in °C, held in K");
        if (c.x.back() < c.x.front()) {
            std::reverse(c.x.begin(), c.x.end());
            std::reverse(c.y.begin(), c.y.end());
            c.notes.push_back("the temperatures fall from the first line to the last: the curve is turned round");
        }
        out.curves.push_back(std::move(c));
    }
};

}  // namespace

CTextCurves ReadTextCurves(const char* data, std::size_t size) {
    CReader reader;
    std::size_t pos = 0;
    // Left in place, the mark would stick to the first field and make a number there unreadable.
    if (size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF && static_cast<unsigned char>(data[1]) == 0xBB &&
        static_cast<unsigned char>(data[2]) == 0xBF)
        pos = 3;  // a UTF-8 byte-order mark
    int number = 0;
    while (pos < size && reader.out.fault.empty()) {
        const char* nl = static_cast<const char*>(std::memchr(data + pos, '\n', size - pos));
        // A last line without a newline ends at the buffer's end. A carriage return before the
        // newline stays in the line and is trimmed from the fields.
        const std::size_t end = nl != nullptr ? static_cast<std::size_t>(nl - data) : size;
        reader.Line(std::string(data + pos, end - pos), ++number);
        pos = end + 1;
    }
    reader.End(number);
    return reader.out;
}

bool LooksLikeTextCurve(const char* data, std::size_t size) {
    const std::size_t n = std::min<std::size_t>(size, 4096);
    for (std::size_t i = 0; i < n; ++i) {
        // Bytes from 128 up are allowed, so a degree sign does not rule a file out.
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c == 0 || (c < 32 && c != '\n' && c != '\r' && c != '\t')) return false;
    }
    // The complete lines of the first bytes, read as a file of their own.
    const std::size_t end = n < size ? std::string_view(data, n).rfind('\n') : n;
    // A line cut at 4096 bytes is not read, as it may end in the middle of a number; without one
    // full line before the cut the answer is no.
    if (end == std::string_view::npos) return false;
    // It takes a row of numbers; column names with no row below them are not enough. A fault after
    // that row does not matter.
    return ReadTextCurves(data, end).rows > 0;
}

}  // namespace orvex
