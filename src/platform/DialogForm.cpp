/*
 * Builds the fields of a form and turns the texts entered for them into values. The builder
 * functions store a pointer to the caller's variable in each field, so that variable must outlive
 * the form. ValidateForm matches entries to fields by id and makes two passes: the first parses
 * and range-checks the numbers, the second writes through the pointers. An error in the last field
 * therefore leaves the earlier variables unchanged too.
 */
#include "DialogForm.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <climits>

#include "Format.h"

namespace orvex {

namespace {

const FieldEntry* FindEntry(const std::vector<FieldEntry>& entries, int id) {
    for (const auto& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool ParseInt(const std::string& text, long& v) {
    std::string t = Trim(text);
    // Blank text must be refused here: strtol would consume nothing and leave end on the
    // terminator, so the test below would accept it as 0.
    if (t.empty()) return false;
    CLocaleScope c;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would reject a good number.
    errno = 0;
    char* end = nullptr;
    v = std::strtol(t.c_str(), &end, 10);
    // The whole trimmed text must be the number: " 12 " gives 12, while "12a" stops at the 'a' and
    // fails. The int limits matter where long is wider than int, since 3000000000 then parses
    // without an error.
    return errno == 0 && *end == '\0' && v >= INT_MIN && v <= INT_MAX;
}

bool ParseFloat(const std::string& text, double& v) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    CLocaleScope c;
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    // strtod also reads "inf" and "nan", and turns "1e999" into infinity; isfinite refuses all
    // three.
    return *end == '\0' && std::isfinite(v);
}

// A field of a kind, with its id and label.
DialogField Kind(int id, FieldKind kind, std::string label) {
    DialogField f;
    f.id = id;
    f.kind = kind;
    f.label = std::move(label);
    return f;
}

DialogField Ranged(DialogField f, double lo, double hi) {
    f.hasRange = true;
    f.minValue = lo;
    f.maxValue = hi;
    return f;
}

}  // namespace

DialogField LabelField(const char* text) { return Kind(0, FieldKind::Label, text); }

DialogField IntField(int id, const char* label, int& value) {
    DialogField f = Kind(id, FieldKind::Int, label);
    f.intValue = &value;
    return f;
}

DialogField IntFieldIn(int id, const char* label, int& value, double lo, double hi) {
    // Both bounds are inclusive, and they are doubles for either kind of number, so one pair of
    // members serves both.
    return Ranged(IntField(id, label, value), lo, hi);
}

DialogField FloatField(int id, const char* label, float& value) {
    DialogField f = Kind(id, FieldKind::Float, label);
    f.floatValue = &value;
    return f;
}

DialogField FloatFieldIn(int id, const char* label, float& value, double lo, double hi) {
    return Ranged(FloatField(id, label, value), lo, hi);
}

DialogField TextField(int id, const std::string& label, std::string& value) {
    DialogField f = Kind(id, FieldKind::Text, label);
    f.textValue = &value;
    return f;
}

DialogField CheckField(int id, const char* label, int& value) {
    DialogField f = Kind(id, FieldKind::Check, label);
    f.intValue = &value;
    return f;
}

DialogField RadioField(int id, const char* label, std::vector<std::string> choices, int& value) {
    DialogField f = Kind(id, FieldKind::Radio, label);
    f.choices = std::move(choices);
    f.intValue = &value;
    return f;
}

DialogField Beside(DialogField f) {
    f.sameRow = true;
    return f;
}

std::optional<FormError> ValidateForm(const DialogForm& form, const std::vector<FieldEntry>& entries) {
    for (const auto& f : form.fields) {
        const FieldEntry* e = FindEntry(entries, f.id);
        // A field without an entry is skipped in both passes and its variable keeps its value.
        // Labels made by LabelField have id 0 and normally end here.
        if (e == nullptr) continue;
        if (f.kind == FieldKind::Int) {
            long v = 0;
            if (!ParseInt(e->text, v)) return FormError{f.id, "请输入一个整数。"};
            if (f.hasRange && (v < f.minValue || v > f.maxValue))
                return FormError{f.id, Format("请输入一个介于 %.0f 和 %.0f 之间的整数。", f.minValue, f.maxValue)};
        } else if (f.kind == FieldKind::Float) {
            double v = 0;
            if (!ParseFloat(e->text, v)) return FormError{f.id, "请输入一个数字。"};
            // The value is kept in single precision: a number beyond it
            // would become infinite.
            const double lo = f.hasRange ? f.minValue : -FLT_MAX, hi = f.hasRange ? f.maxValue : FLT_MAX;
            if (v < lo || v > hi) return FormError{f.id, Format("请输入一个介于 %g 和 %g 之间的数字。", lo, hi)};
        }
    }
    for (const auto& f : form.fields) {
        const FieldEntry* e = FindEntry(entries, f.id);
        if (e == nullptr) continue;
        switch (f.kind) {
        case FieldKind::Int: {
            long v = 0;
            // The result can be ignored because the first pass has already parsed this same text
            // successfully.
            ParseInt(e->text, v);
            if (f.intValue) *f.intValue = static_cast<int>(v);
            break;
        }
        case FieldKind::Float: {
            double v = 0;
            ParseFloat(e->text, v);
            if (f.floatValue) *f.floatValue = static_cast<float>(v);
            break;
        }
        case FieldKind::Text:
            // Text is stored as entered; blanks are trimmed for numbers only.
            if (f.textValue) *f.textValue = e->text;
            break;
        case FieldKind::Check:
            if (f.intValue) *f.intValue = e->choice != 0 ? 1 : 0;
            break;
        case FieldKind::Radio:
            if (f.intValue) *f.intValue = e->choice;
            break;
        case FieldKind::Label: break;
        }
    }
    return std::nullopt;
}

}  // namespace orvex
