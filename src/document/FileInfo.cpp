// File information of a glow curve or the spectrum, built from its header.
#include <cstring>
#include <string_view>

#include "document/COrvexDoc.h"
#include "document/HeaderLayout.h"
#include "formats/RisoeBin.h"
#include "platform/Format.h"
#include "platform/TextEncoding.h"

namespace orvex {

namespace {

// The four text fields: offset and the byte forced to zero at their end.
struct TextField {
    int offset;
    // Counted from the start of the header, like offset, not from the start of the field.
    int last;
};
// The order matters: AppendField picks its entry by position, 0 to 3.
constexpr TextField kTextFields[4] = {
    {hdr::kUserName, 29}, {hdr::kSampleName, 59}, {hdr::kDescription, 159}, {hdr::kSupplement, 259}};

// Takes the bytes up to the first zero, or maxLen bytes if there is none, so an unterminated field
// cannot run on; the GBK text is converted because the summary string is UTF-8.
void AppendHeaderText(std::string& s, const std::uint8_t* h, int offset, int maxLen) {
    const char* p = reinterpret_cast<const char*>(h + offset);
    s += GbkToUtf8(std::string_view(p, strnlen(p, static_cast<std::size_t>(maxLen))));
}

// The length includes the byte at f.last. PrepareHeaderTexts has to run first, so that this byte
// is zero and the text ends before it.
void AppendField(std::string& s, const char* label, const std::uint8_t* h, int field) {
    const TextField& f = kTextFields[field];
    s += label;
    AppendHeaderText(s, h, f.offset, f.last - f.offset + 1);
}

// Terminates and cleans the four text fields in the document's own header;
// the changes are saved with it.
void PrepareHeaderTexts(std::uint8_t* h) {
    // The zero must be written before the cleaning, since CleanHeaderText takes no length and runs
    // until it meets one.
    for (const TextField& f : kTextFields) {
        h[f.last] = 0;
        COrvexDoc::CleanHeaderText(reinterpret_cast<char*>(h + f.offset));
    }
}

void AppendHeatingProgram(std::string& s, const std::uint8_t* h) {
    // Integer division drops the tenths here, so a stored 255 prints as 25, while the values below
    // keep them: 1255 prints as 125.5.
    AppendFormat(s, "\r\n 升温程序:\r\n 初始温度:%d\r\n", hdr::U16(h, hdr::kInitialTemp) / 10);
    AppendFormat(s, "预热：  温度：%g,升温速率：%g，保持时间：%g\r\n", hdr::U16(h, hdr::kTemp1) / 10.0,
                 hdr::U8(h, hdr::kRate1) / 10.0, hdr::U16(h, hdr::kEnd1) / 10.0);
    AppendFormat(s, "测量：  温度：%g,升温速率：%g，保持时间：%g\r\n", hdr::U16(h, hdr::kTemp2) / 10.0,
                 hdr::U8(h, hdr::kRate2) / 10.0, hdr::U16(h, hdr::kEnd2) / 10.0);
    AppendFormat(s, "退火：  温度：%g,升温速率：%g，保持时间：%g\r\n", hdr::U16(h, hdr::kTemp3) / 10.0,
                 hdr::U8(h, hdr::kRate3) / 10.0, hdr::U16(h, hdr::kEnd3) / 10.0);
}

void AppendExcitation(std::string& s, const std::uint8_t* h) {
    // A zero power byte suppresses the whole section, X-ray tube values included, as it is tested
    // before the source.
    if (hdr::U8(h, hdr::kExcitePower) == 0) return;
    const int source = hdr::U8(h, hdr::kExciteSource);
    AppendFormat(s, "\r\n激发光源:%d\r\n", source);
    AppendFormat(s, "激发模式:%d\r\n", hdr::U8(h, hdr::kExciteMode));
    // Source 2 is described by tube voltage and current, read as 32-bit values, instead of the
    // power byte.
    if (source == 2)
        AppendFormat(s, "X射线:电压%d，电流%d\r\n", hdr::I32(h, hdr::kTubeVoltage), hdr::I32(h, hdr::kTubeCurrent));
    else
        AppendFormat(s, "激发光源功率:%d\r\n", hdr::U8(h, hdr::kExcitePower));
    static const char* const kSegments[3] = {"预热数据%d: 激发%d-%d  \r\n", "测量数据%d: 激发%d-%d  \r\n",
                                             "退火数据%d: 激发%d-%d  \r\n"};
    // The three segments lie side by side as 16-bit values, hence the step of 2 bytes: k = 2 reads
    // 4 bytes past the first.
    for (int k = 0; k < 3; ++k)
        AppendFormat(s, kSegments[k], hdr::U16(h, hdr::kSegPoints1 + 2 * k), hdr::U16(h, hdr::kExciteFirst1 + 2 * k),
                     hdr::U16(h, hdr::kExciteLast1 + 2 * k));
}

// How a record of an instrument file was measured, where it tells.
void AppendMeasurement(std::string& s, const spare::CMeasurementField& m) {
    if (!m.present) return;
    AppendFormat(s, "位置:%d", m.position);
    // Run and set appear if the data type is known or either is nonzero; with type -1 and both
    // zero only the position is printed.
    if (m.dataType >= 0 || m.run != 0 || m.set != 0) AppendFormat(s, "  运行:%d  组:%d", m.run, m.set);
    if (m.dataType >= 0) s += "\r\n数据类型:" + DataTypeName(m.dataType);
    // Unit 1 is a dose in Gy and unit 2 an irradiation time in seconds; for another unit no dose
    // line is written.
    if (m.doseUnit == 1) AppendFormat(s, "\r\n剂量:%g Gy", static_cast<double>(m.dose));
    if (m.doseUnit == 2) AppendFormat(s, "\r\n辐照时间:%g s", static_cast<double>(m.dose));
    s += "\r\n";
}

}  // namespace

// Replaces bytes of value 205 by spaces in place, so the length stays the same. The text must
// already be zero-terminated.
void COrvexDoc::CleanHeaderText(char* text) {
    for (char* p = text; *p != '\0'; ++p)
        if (static_cast<unsigned char>(*p) == 205) *p = ' ';
}

// An index outside 0..kMaxCurves-1 selects the spectrum's header. BuildFileInfo and
// RefreshFileInfo apply the same test, so all three agree on what an index means.
std::uint8_t* COrvexDoc::FileInfoHeader(int index) {
    return index >= 0 && index < kMaxCurves ? m_2DHeader[index] : m_3DHeader;
}

// Writes the text for one curve or the spectrum, shows it and returns it. It also edits the
// header's text fields and records what the text was built from, which RefreshFileInfo later
// compares.
std::string COrvexDoc::BuildFileInfo(int index) {
    std::string s;
    s.reserve(1024);
    const bool curve = index >= 0 && index < kMaxCurves;
    std::uint8_t* h = FileInfoHeader(index);
    if (curve) {
        PrepareHeaderTexts(h);
        AppendField(s, "用户名:", h, 0);
        AppendField(s, "\r\n样品名称:", h, 1);
        AppendField(s, "\r\n描述:", h, 2);
        AppendField(s, "\r\n补充描述:", h, 3);
        s += "\r\n 文件名:";
        // This name is not among the fields PrepareHeaderTexts terminates, so the end of the
        // header is its limit.
        AppendHeaderText(s, h, hdr::kInstrumentFile, kHeaderSize - hdr::kInstrumentFile);
        s += "\r\n";
        AppendMeasurement(s, m_2DMeasurement[index]);
        const spare::CDoseEntryField& e = m_2DDoseEntry[index];
        if (e.present) {
            // Natural wins over a stored dose. Otherwise unit 1 means Gy and every other unit is
            // shown as seconds, unlike in AppendMeasurement.
            if (e.natural)
                s += "给定剂量:天然\r\n";
            else if (e.unit == 1)
                AppendFormat(s, "给定剂量:%g Gy\r\n", static_cast<double>(e.dose));
            else
                AppendFormat(s, "给定辐照时间:%g s\r\n", static_cast<double>(e.dose));
        }
        AppendFormat(s, "高压：%d", hdr::U16(h, hdr::kHighVoltage));
        AppendFormat(s, "总数据点：%d\r\n", hdr::U16(h, hdr::kPoints));
        AppendFormat(s, "测量周期：%g\r\n", hdr::U16(h, hdr::kPeriod) / 10.0);
        AppendHeatingProgram(s, h);
        AppendExcitation(s, h);
    } else {
        PrepareHeaderTexts(h);
        AppendField(s, "用户名:", h, 0);
        AppendField(s, "\r\n 样品名称:", h, 1);
        AppendField(s, "\r\n 描述:", h, 2);
        AppendField(s, "\r\n 补充描述:", h, 3);
        s += "\r\n 文件名:" + m_strTitle3D;
        AppendFormat(s, "\r\n\r\n 探测器温度:%d", hdr::I32(h, hdr::kDetectorTemp));
        // The four coefficients are consecutive 4-byte floats.
        AppendFormat(s, "\r\n 波长刻度系数:%g,%g,%g，%g", hdr::F32(h, hdr::kWaveCoeff),
                     hdr::F32(h, hdr::kWaveCoeff + 4), hdr::F32(h, hdr::kWaveCoeff + 8),
                     hdr::F32(h, hdr::kWaveCoeff + 12));
        AppendFormat(s, "\r\n 波长像素:%d", hdr::U16(h, hdr::kColumns));
        AppendFormat(s, "\r\n 积分时间:%g", hdr::F32(h, hdr::kIntegration));
        AppendFormat(s, "\r\n 平均:%d", hdr::I32(h, hdr::kAveraging));
        AppendFormat(s, "\r\n 本底测量时间:%d", hdr::I32(h, hdr::kBackgroundTime));
        AppendFormat(s, "\r\n 测量模式:%d", hdr::U8(h, hdr::kMeasureMode));
        AppendFormat(s, "总数据点：%d\r\n", hdr::U16(h, hdr::kPoints));
        AppendHeatingProgram(s, h);
        AppendExcitation(s, h);
    }
    // The snapshot is taken after PrepareHeaderTexts has changed the header; a copy from before it
    // could differ from the header at the next comparison and force a needless rebuild.
    CFileInfoSource& source = m_fileInfoSource;
    source.built = true;
    // Every index that means the spectrum is stored as -1, so that different out-of-range values
    // compare equal.
    source.index = curve ? index : -1;
    std::memcpy(source.header, FileInfoHeader(index), kHeaderSize);
    // Only the fields this kind of text uses are updated. Those of the other kind keep older
    // values, which does no harm because RefreshFileInfo compares by the same split.
    if (curve) {
        source.measurement = m_2DMeasurement[index];
        source.doseEntry = m_2DDoseEntry[index];
    } else {
        source.title3D = m_strTitle3D;
    }
    m_ui.SetFileInfo(s);
    return s;
}

// Rebuilds the text only when its sources differ from the snapshot, so repeated calls for
// unchanged data leave the display alone. The spectrum's title is compared separately because it
// is not part of the header.
void COrvexDoc::RefreshFileInfo(int index) {
    const CFileInfoSource& source = m_fileInfoSource;
    const bool curve = index >= 0 && index < kMaxCurves;
    // The header is compared as the build leaves it: with its text fields
    // terminated and cleaned.
    const bool same = source.built && source.index == (curve ? index : -1) &&
                      std::memcmp(source.header, FileInfoHeader(index), kHeaderSize) == 0 &&
                      (curve ? source.measurement == m_2DMeasurement[index] && source.doseEntry == m_2DDoseEntry[index]
                             : source.title3D == m_strTitle3D);
    if (!same) BuildFileInfo(index);
}

}  // namespace orvex
