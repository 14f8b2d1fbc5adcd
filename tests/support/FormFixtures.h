// A small form dialog of the weight dialog's kind (a radio group, a float
// with a range, an int with a range), shared by the core's validation tests
// and the shell's form-dialog tests.
#pragma once

#include "platform/DialogForm.h"

namespace orvex::test {

struct CWeightValues {
    int var = 1;
    float exponent = 0;
    int count = 3;
};

inline DialogForm WeightForm(CWeightValues& v) {
    DialogForm f;
    f.caption = "拟合权重因子";
    DialogField radio;
    radio.id = 1064;
    radio.kind = FieldKind::Radio;
    radio.choices = {"X", "Y"};
    radio.intValue = &v.var;
    DialogField exp;
    exp.id = 1024;
    exp.kind = FieldKind::Float;
    exp.label = "n:";
    exp.hasRange = true;
    exp.minValue = -3;
    exp.maxValue = 3;
    exp.floatValue = &v.exponent;
    DialogField count;
    count.id = 1030;
    count.kind = FieldKind::Int;
    count.label = "count:";
    count.hasRange = true;
    count.minValue = 1;
    count.maxValue = 10;
    count.intValue = &v.count;
    f.fields = {radio, exp, count};
    return f;
}

}  // namespace orvex::test
