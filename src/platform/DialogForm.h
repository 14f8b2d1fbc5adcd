// Descriptor of a modal form dialog: its caption and controls, each bound to
// a value of the dialog's struct.  The shell builds the widgets from it; the
// range check of OK is the core function ValidateForm, so it is tested
// without a toolkit.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvex {

enum class FieldKind {
    Label,  // static text only
    Int,    // edit box bound to an int
    Float,  // edit box bound to a float
    Text,   // edit box bound to a string
    Check,  // check box bound to an int (0 or 1)
    Radio,  // radio group bound to an int: the index of the chosen button
};

struct DialogField {
    int id = 0;  // control id of the first control
    FieldKind kind = FieldKind::Label;
    std::string label;
    std::vector<std::string> choices;  // Radio: button texts in order
    bool hasRange = false;             // Int and Float: validated on OK
    double minValue = 0;
    double maxValue = 0;
    int* intValue = nullptr;           // Int, Check, Radio
    float* floatValue = nullptr;       // Float
    std::string* textValue = nullptr;  // Text
    bool sameRow = false;              // placed beside the field before it
};

// Fields as the dialogs' descriptors list them.
DialogField LabelField(const char* text);
DialogField IntField(int id, const char* label, int& value);
DialogField IntFieldIn(int id, const char* label, int& value, double lo, double hi);
DialogField FloatField(int id, const char* label, float& value);
DialogField FloatFieldIn(int id, const char* label, float& value, double lo, double hi);
DialogField TextField(int id, const std::string& label, std::string& value);
DialogField CheckField(int id, const char* label, int& value);
DialogField RadioField(int id, const char* label, std::vector<std::string> choices, int& value);
// The same field, placed beside the one before it.
DialogField Beside(DialogField f);

struct DialogForm {
    int resourceId = 0;
    std::string caption;
    std::vector<DialogField> fields;
};

// The text entered for one field as the dialog would read it back.
struct FieldEntry {
    int id = 0;
    std::string text;  // Int, Float, Text; Check and Radio use the int below
    int choice = 0;
};

struct FormError {
    int id;               // the field to correct
    std::string message;  // shown in a message box
};

// Checks every entry against its field, in field order.  Returns the first
// field whose text is not a number of its kind within its range, with its
// message (nothing is written then); otherwise writes all values through
// the fields' bindings and returns nothing.
std::optional<FormError> ValidateForm(const DialogForm& form, const std::vector<FieldEntry>& entries);

}  // namespace orvex
