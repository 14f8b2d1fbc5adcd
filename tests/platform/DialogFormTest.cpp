/*
 * Checks that a form's entries take effect together or not at all: a refused set returns a message
 * with the id of the field at fault, an accepted one returns nothing and fills the bound values.
 */
#include <gtest/gtest.h>

#include "FormFixtures.h"
#include "platform/DialogForm.h"

namespace orvex {
namespace {

using test::CWeightValues;
using test::WeightForm;

TEST(DialogForm, RefusesOutOfRangeOrUnparsableEntriesAndChangesNothing) {
    struct Case {
        std::string exponent, count, message;
        int field;
    };
    // In the second case 20 is out of range too, yet only field 1024 is reported.
    const Case cases[] = {
        {"3.5", "2", "请输入一个介于 -3 和 3 之间的数字。", 1024},
        {"abc", "20", "请输入一个数字。", 1024},
        {"1", "11", "请输入一个介于 1 和 10 之间的整数。", 1030},
        {"1", "2.5", "请输入一个整数。", 1030},
        {"1", "", "请输入一个整数。", 1030},
    };
    for (const auto& c : cases) {
        CWeightValues v;
        DialogForm f = WeightForm(v);
        auto msg = ValidateForm(f, {{1064, "", 0}, {1024, c.exponent, 0}, {1030, c.count, 0}});
        ASSERT_TRUE(msg.has_value()) << c.exponent << " " << c.count;
        EXPECT_EQ(msg->message, c.message);
        EXPECT_EQ(msg->id, c.field);
        // The valid entry for 1064 carries 0, so writing before all entries are checked would show
        // here.
        EXPECT_EQ(v.var, 1);
        EXPECT_EQ(v.exponent, 0.0f);
        EXPECT_EQ(v.count, 3);
    }
}

TEST(DialogForm, AcceptedEntriesAreWrittenThroughTheBindings) {
    CWeightValues v;
    DialogForm f = WeightForm(v);
    // Blanks around a number are accepted, and so are the limits -3 and 10 themselves.
    EXPECT_FALSE(ValidateForm(f, {{1064, "", 0}, {1024, " -3 ", 0}, {1030, "10", 0}}).has_value());
    EXPECT_EQ(v.var, 0);
    EXPECT_EQ(v.exponent, -3.0f);
    EXPECT_EQ(v.count, 10);
}

}  // namespace
}  // namespace orvex
