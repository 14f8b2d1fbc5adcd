// The dialogs of the 2D processing commands: each a plain struct of its
// bound values and a descriptor of its controls (ids, labels, ranges).
#pragma once

#include "platform/DialogForm.h"

namespace orvex {

struct CCaculation {    // 144 "数据区计算"
    int m_op = 0;       // 0 加, 1 减, 2 乘, 3 除
    float m_value = 0;  // 计算参数
    int m_applyTo = 0;  // 0 所有曲线, 1 当前曲线
};
DialogForm CaculationForm(CCaculation& d);

struct CCutNoise {       // 147 "噪音消除"
    float m_ratio = 10;  // 1..1000
};
DialogForm CutNoiseForm(CCutNoise& d);

struct CCalibrtTemp {  // 162 "刻度温度"
    int m_p1 = 0, m_p2 = 0;
    float m_t1 = 0, m_t2 = 0;  // each 0..1000
};
DialogForm CalibrtTempForm(CCalibrtTemp& d);

struct CSettings {                   // 131 "参数"
    int m_xScale = 0, m_yScale = 0;  // 2..10, used nowhere
    float m_heatSpeed = 0;           // 0.0001..100
};
DialogForm SettingsForm(CSettings& d);

struct CHeatRate {     // 163 "属性"
    float m_rate = 0;  // 0..50
    int m_unit = 0;    // 0 K, 1 ℃
};
DialogForm HeatRateForm(CHeatRate& d);

struct CTlclass {    // 141 "热释光谱类型"
    int m_type = 0;  // 0 二维发光曲线, 1 三维光谱
};
DialogForm TlclassForm(CTlclass& d);

struct CChangeValue {  // 143 "修改"
    float m_x = 0, m_y = 0;
};
DialogForm ChangeValueForm(CChangeValue& d);

}  // namespace orvex
