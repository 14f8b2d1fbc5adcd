/*
 * Builds the descriptors of the 2D processing dialogs: number, caption and fields, with each input
 * field tied to a member of the struct passed in. The struct must therefore outlive the form. Its
 * members supply the starting values and hold the results once RunDialog has returned true.
 */
#include "processing2d/Dialogs2D.h"

#include "document/DocLimits.h"
#include "document/RecordSpare.h"

namespace orvex {

DialogForm CaculationForm(CCaculation& d) {
    // A radio field yields the index of the chosen entry, so 乘 gives m_op 2, in the order
    // OnRegionCalculation casts to RegionOp. The parameter has no range here; that command refuses
    // a division by 0 itself.
    return {144,
            "数据区计算",
            {RadioField(1064, "计算方法", {"加", "减", "乘", "除"}, d.m_op), FloatField(1025, "计算参数：", d.m_value),
             RadioField(1068, "应用于", {"所有曲线", "当前曲线"}, d.m_applyTo)}};
}

DialogForm CutNoiseForm(CCutNoise& d) {
    return {147, "噪音消除", {FloatFieldIn(1024, " 噪音尖峰与正常波动比：", d.m_ratio, 1, 1000)}};
}

DialogForm CalibrtTempForm(CCalibrtTemp& d) {
    return {162,
            "刻度温度",
            {LabelField("曲线数 / 输入温度值"), IntFieldIn(1024, "曲线数", d.m_p1, 0, kMaxPoints - 1),
             FloatFieldIn(1025, "输入温度值", d.m_t1, 0, 1000), IntFieldIn(1026, "曲线数", d.m_p2, 0, kMaxPoints - 1),
             FloatFieldIn(1027, "输入温度值", d.m_t2, 0, 1000)}};
}

DialogForm SettingsForm(CSettings& d) {
    return {131,
            "参数",
            {IntFieldIn(1082, "x轴标度", d.m_xScale, 2, 10), IntFieldIn(1083, "y轴标度", d.m_yScale, 2, 10),
             FloatFieldIn(1024, "升温速度", d.m_heatSpeed, 0.0001, 100)}};
}

DialogForm HeatRateForm(CHeatRate& d) {
    // A glow curve's kinetics need a rate: 0 is refused.
    return {163,
            "属性",
            {FloatFieldIn(1024, "升温速率", d.m_rate, spare::kMinHeatRate, spare::kMaxHeatRate),
             RadioField(1064, "", {"K", "℃"}, d.m_unit)}};
}

DialogForm TlclassForm(CTlclass& d) {
    return {141, "热释光谱类型", {RadioField(1064, "", {"二维发光曲线", "三维光谱"}, d.m_type)}};
}

DialogForm ChangeValueForm(CChangeValue& d) {
    return {
        143, "修改", {LabelField("输入当前点的值："), FloatField(1025, "X:", d.m_x), FloatField(1024, "Y:", d.m_y)}};
}

}  // namespace orvex
