#include "processing2d/Dialogs2D.h"

namespace orvex {

namespace {

DialogField Label(const char* text) {
    DialogField f;
    f.label = text;
    return f;
}

DialogField Radio(int id, const char* label, std::vector<std::string> choices, int& value) {
    DialogField f;
    f.id = id;
    f.kind = FieldKind::Radio;
    f.label = label;
    f.choices = std::move(choices);
    f.intValue = &value;
    return f;
}

DialogField Float(int id, const char* label, float& value) {
    DialogField f;
    f.id = id;
    f.kind = FieldKind::Float;
    f.label = label;
    f.floatValue = &value;
    return f;
}

DialogField FloatIn(int id, const char* label, float& value, double lo, double hi) {
    DialogField f = Float(id, label, value);
    f.hasRange = true;
    f.minValue = lo;
    f.maxValue = hi;
    return f;
}

DialogField IntIn(int id, const char* label, int& value, double lo, double hi) {
    DialogField f;
    f.id = id;
    f.kind = FieldKind::Int;
    f.label = label;
    f.intValue = &value;
    f.hasRange = true;
    f.minValue = lo;
    f.maxValue = hi;
    return f;
}

}  // namespace

DialogForm CaculationForm(CCaculation& d) {
    return {144,
            "数据区计算",
            {Radio(1064, "计算方法", {"加", "减", "乘", "除"}, d.m_op), Float(1025, "计算参数：", d.m_value),
             Radio(1068, "应用于", {"所有曲线", "当前曲线"}, d.m_applyTo)}};
}

DialogForm CutNoiseForm(CCutNoise& d) {
    return {147, "噪音消除", {FloatIn(1024, " 噪音尖峰与正常波动比：", d.m_ratio, 1, 1000)}};
}

DialogForm CalibrtTempForm(CCalibrtTemp& d) {
    return {162,
            "刻度温度",
            {Label("曲线数 / 输入温度值"), IntIn(1024, "曲线数", d.m_p1, 0, 1000),
             FloatIn(1025, "输入温度值", d.m_t1, 0, 1000), IntIn(1026, "曲线数", d.m_p2, 0, 1000),
             FloatIn(1027, "输入温度值", d.m_t2, 0, 1000)}};
}

DialogForm SettingsForm(CSettings& d) {
    return {131,
            "参数",
            {IntIn(1082, "x轴标度", d.m_xScale, 2, 10), IntIn(1083, "y轴标度", d.m_yScale, 2, 10),
             FloatIn(1024, "升温速度", d.m_heatSpeed, 0.0001, 100)}};
}

DialogForm HeatRateForm(CHeatRate& d) {
    return {163, "属性", {FloatIn(1024, "升温速率", d.m_rate, 0, 50), Radio(1064, "", {"K", "℃"}, d.m_unit)}};
}

DialogForm TlclassForm(CTlclass& d) {
    return {141, "热释光谱类型", {Radio(1064, "", {"二维发光曲线", "三维光谱"}, d.m_type)}};
}

DialogForm ChangeValueForm(CChangeValue& d) {
    return {143, "修改", {Label("输入当前点的值："), Float(1025, "X:", d.m_x), Float(1024, "Y:", d.m_y)}};
}

}  // namespace orvex
