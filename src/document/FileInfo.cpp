// File information of a glow curve or the spectrum, built from its header.
#include <cstring>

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
    int last;
};
constexpr TextField kTextFields[4] = {
    {hdr::kUserName, 29}, {hdr::kSampleName, 59}, {hdr::kDescription, 159}, {hdr::kSupplement, 259}};

std::string HeaderText(const std::uint8_t* h, int offset, int maxLen) {
    const char* p = reinterpret_cast<const char*>(h + offset);
    return GbkToUtf8(std::string(p, strnlen(p, static_cast<std::size_t>(maxLen))));
}

std::string FieldText(const std::uint8_t* h, int field) {
    const TextField& f = kTextFields[field];
    return HeaderText(h, f.offset, f.last - f.offset + 1);
}

// Terminates and cleans the four text fields in the document's own header;
// the changes are saved with it.
void PrepareHeaderTexts(std::uint8_t* h) {
    for (const TextField& f : kTextFields) {
        h[f.last] = 0;
        COrvexDoc::CleanHeaderText(reinterpret_cast<char*>(h + f.offset));
    }
}

std::string HeatingProgramText(const std::uint8_t* h) {
    std::string s = Format("\r\n 升温程序:\r\n 初始温度:%d\r\n", hdr::U16(h, hdr::kInitialTemp) / 10);
    s += Format("预热：  温度：%g,升温速率：%g，保持时间：%g\r\n", hdr::U16(h, hdr::kTemp1) / 10.0,
                hdr::U8(h, hdr::kRate1) / 10.0, hdr::U16(h, hdr::kEnd1) / 10.0);
    s += Format("测量：  温度：%g,升温速率：%g，保持时间：%g\r\n", hdr::U16(h, hdr::kTemp2) / 10.0,
                hdr::U8(h, hdr::kRate2) / 10.0, hdr::U16(h, hdr::kEnd2) / 10.0);
    s += Format("退火：  温度：%g,升温速率：%g，保持时间：%g\r\n", hdr::U16(h, hdr::kTemp3) / 10.0,
                hdr::U8(h, hdr::kRate3) / 10.0, hdr::U16(h, hdr::kEnd3) / 10.0);
    return s;
}

std::string ExcitationText(const std::uint8_t* h) {
    if (hdr::U8(h, hdr::kExcitePower) == 0) return std::string();
    const int source = hdr::U8(h, hdr::kExciteSource);
    std::string s = Format("\r\n激发光源:%d\r\n", source);
    s += Format("激发模式:%d\r\n", hdr::U8(h, hdr::kExciteMode));
    if (source == 2)
        s += Format("X射线:电压%d，电流%d\r\n", hdr::I32(h, hdr::kTubeVoltage), hdr::I32(h, hdr::kTubeCurrent));
    else
        s += Format("激发光源功率:%d\r\n", hdr::U8(h, hdr::kExcitePower));
    static const char* const kSegments[3] = {"预热数据%d: 激发%d-%d  \r\n", "测量数据%d: 激发%d-%d  \r\n",
                                             "退火数据%d: 激发%d-%d  \r\n"};
    for (int k = 0; k < 3; ++k)
        s += Format(kSegments[k], hdr::U16(h, hdr::kSegPoints1 + 2 * k), hdr::U16(h, hdr::kExciteFirst1 + 2 * k),
                    hdr::U16(h, hdr::kExciteLast1 + 2 * k));
    return s;
}

// How a record of an instrument file was measured, where it tells.
std::string MeasurementText(const spare::CMeasurementField& m) {
    if (!m.present) return std::string();
    std::string s = Format("位置:%d", m.position);
    if (m.dataType >= 0 || m.run != 0 || m.set != 0) s += Format("  运行:%d  组:%d", m.run, m.set);
    if (m.dataType >= 0) s += "\r\n数据类型:" + DataTypeName(m.dataType);
    if (m.doseUnit == 1) s += Format("\r\n剂量:%g Gy", static_cast<double>(m.dose));
    if (m.doseUnit == 2) s += Format("\r\n辐照时间:%g s", static_cast<double>(m.dose));
    return s + "\r\n";
}

}  // namespace

void COrvexDoc::CleanHeaderText(char* text) {
    for (char* p = text; *p != '\0'; ++p)
        if (static_cast<unsigned char>(*p) == 205) *p = ' ';
}

std::string COrvexDoc::BuildFileInfo(int index) {
    std::string s;
    const bool curve = index >= 0 && index < kMaxCurves;
    if (curve) {
        std::uint8_t* h = m_2DHeader[index];
        PrepareHeaderTexts(h);
        s = "用户名:" + FieldText(h, 0);
        s += "\r\n样品名称:" + FieldText(h, 1);
        s += "\r\n描述:" + FieldText(h, 2);
        s += "\r\n补充描述:" + FieldText(h, 3);
        s += "\r\n 文件名:" + HeaderText(h, hdr::kInstrumentFile, kHeaderSize - hdr::kInstrumentFile) + "\r\n";
        s += MeasurementText(m_2DMeasurement[index]);
        const spare::CDoseEntryField& e = m_2DDoseEntry[index];
        if (e.present)
            s += e.natural     ? "给定剂量:天然\r\n"
                 : e.unit == 1 ? Format("给定剂量:%g Gy\r\n", static_cast<double>(e.dose))
                               : Format("给定辐照时间:%g s\r\n", static_cast<double>(e.dose));
        s += Format("高压：%d", hdr::U16(h, hdr::kHighVoltage));
        s += Format("总数据点：%d\r\n", hdr::U16(h, hdr::kPoints));
        s += Format("测量周期：%g\r\n", hdr::U16(h, hdr::kPeriod) / 10.0);
        s += HeatingProgramText(h);
        s += ExcitationText(h);
    } else {
        std::uint8_t* h = m_3DHeader;
        PrepareHeaderTexts(h);
        s = "用户名:" + FieldText(h, 0);
        s += "\r\n 样品名称:" + FieldText(h, 1);
        s += "\r\n 描述:" + FieldText(h, 2);
        s += "\r\n 补充描述:" + FieldText(h, 3);
        s += "\r\n 文件名:" + m_strTitle3D;
        s += Format("\r\n\r\n 探测器温度:%d", hdr::I32(h, hdr::kDetectorTemp));
        s += Format("\r\n 波长刻度系数:%g,%g,%g，%g", hdr::F32(h, hdr::kWaveCoeff), hdr::F32(h, hdr::kWaveCoeff + 4),
                    hdr::F32(h, hdr::kWaveCoeff + 8), hdr::F32(h, hdr::kWaveCoeff + 12));
        s += Format("\r\n 波长像素:%d", hdr::U16(h, hdr::kColumns));
        s += Format("\r\n 积分时间:%g", hdr::F32(h, hdr::kIntegration));
        s += Format("\r\n 平均:%d", hdr::I32(h, hdr::kAveraging));
        s += Format("\r\n 本底测量时间:%d", hdr::I32(h, hdr::kBackgroundTime));
        s += Format("\r\n 测量模式:%d", hdr::U8(h, hdr::kMeasureMode));
        s += Format("总数据点：%d\r\n", hdr::U16(h, hdr::kPoints));
        s += HeatingProgramText(h);
        s += ExcitationText(h);
    }
    CFileInfoSource& source = m_fileInfoSource;
    source.built = true;
    source.index = curve ? index : -1;
    std::memcpy(source.header, curve ? m_2DHeader[index] : m_3DHeader, kHeaderSize);
    if (curve) {
        source.measurement = m_2DMeasurement[index];
        source.doseEntry = m_2DDoseEntry[index];
    } else {
        source.title3D = m_strTitle3D;
    }
    m_ui.SetFileInfo(s);
    return s;
}

void COrvexDoc::RefreshFileInfo(int index) {
    const CFileInfoSource& source = m_fileInfoSource;
    const bool curve = index >= 0 && index < kMaxCurves;
    // The header is compared as the build leaves it: with its text fields
    // terminated and cleaned.
    const bool same = source.built && source.index == (curve ? index : -1) &&
                      std::memcmp(source.header, curve ? m_2DHeader[index] : m_3DHeader, kHeaderSize) == 0 &&
                      (curve ? source.measurement == m_2DMeasurement[index] && source.doseEntry == m_2DDoseEntry[index]
                             : source.title3D == m_strTitle3D);
    if (!same) BuildFileInfo(index);
}

}  // namespace orvex
