/*
 * Builds a dialog from a list of field descriptions and checks the input when OK is pressed. The
 * constructor makes a widget for each field, filled from the value the field points to, and files
 * it by id in one of three maps for edits, radio groups and check boxes. On OK, accept gathers the
 * widgets' contents into entries and hands them to ValidateForm. The dialog closes only if no
 * error comes back.
 */
#include "FormDialog.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/Format.h"
#include "platform/Ui.h"

namespace orvex {

namespace {
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
}  // namespace

CFormDialog::CFormDialog(DialogForm& form, QWidget* parent) : QDialog(parent), m_form(form) {
    setWindowTitle(Q(form.caption));
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QFormLayout();
    // A long form (a row for each of many curves) scrolls.
    if (form.fields.size() > kScrollFields) {
        auto* scroll = new QScrollArea(this);
        auto* inner = new QWidget(scroll);
        inner->setLayout(fields);
        scroll->setWidget(inner);
        scroll->setWidgetResizable(true);
        scroll->setMinimumWidth(inner->sizeHint().width() + 40);
        scroll->setMinimumHeight(std::min(560, inner->sizeHint().height()));
        outer->addWidget(scroll);
    } else {
        outer->addLayout(fields);
    }
    // The row of the last edit box, which a field placed beside it joins.
    QHBoxLayout* row = nullptr;
    for (const DialogField& f : form.fields) {
        // A check box joins the current row as it is, since it carries its own label.
        if (f.sameRow && row != nullptr && f.kind == FieldKind::Check) {
            row->addWidget(AddCheck(f));
            continue;
        }
        // Other kinds join with a separate label in front; a label field adds only that text.
        // Radio groups do not join and always start a new row.
        if (f.sameRow && row != nullptr && f.kind != FieldKind::Radio) {
            if (!f.label.empty()) row->addWidget(new QLabel(Q(f.label), this));
            if (f.kind != FieldKind::Label) row->addWidget(AddEdit(f));
            continue;
        }
        // Ends the shared row. Only an edit box opens another, so a sameRow field after a label,
        // check box or radio group gets a row of its own.
        row = nullptr;
        switch (f.kind) {
        case FieldKind::Label: fields->addRow(new QLabel(Q(f.label), this)); break;
        case FieldKind::Int:
        case FieldKind::Float:
        case FieldKind::Text: {
            row = new QHBoxLayout();
            row->addWidget(AddEdit(f));
            fields->addRow(Q(f.label), row);
            break;
        }
        case FieldKind::Check: fields->addRow(AddCheck(f)); break;
        case FieldKind::Radio: {
            auto* group = new QGroupBox(Q(f.label), this);
            auto* line = new QHBoxLayout(group);
            auto* buttons = new QButtonGroup(this);
            for (std::size_t i = 0; i < f.choices.size(); ++i) {
                auto* b = new QRadioButton(Q(f.choices[i]), group);
                // The button's id is the index of its choice, so checkedId gives back the number
                // the field stores.
                buttons->addButton(b, static_cast<int>(i));
                line->addWidget(b);
            }
            // A value without a matching button, such as 7 among 3 choices, leaves the group
            // unchecked, and accept then reports 0.
            const int chosen = f.intValue != nullptr ? *f.intValue : 0;
            if (QAbstractButton* b = buttons->button(chosen)) b->setChecked(true);
            fields->addRow(group);
            m_radios[f.id] = buttons;
            break;
        }
        }
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("确定"));
    box->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
    connect(box, &QDialogButtonBox::accepted, this, &CFormDialog::accept);
    // Cancel skips accept, so nothing is gathered or validated.
    connect(box, &QDialogButtonBox::rejected, this, &CFormDialog::reject);
    outer->addWidget(box);
}

// Fills the box according to the field's kind; a null value pointer leaves it empty. The box is
// recorded under its id for accept and Edit.
QLineEdit* CFormDialog::AddEdit(const DialogField& f) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("ctl%1").arg(f.id));
    if (f.kind == FieldKind::Int && f.intValue != nullptr) edit->setText(QString::number(*f.intValue));
    // "%g" keeps six significant digits: 1234.5678 is shown as 1234.57.
    if (f.kind == FieldKind::Float && f.floatValue != nullptr)
        edit->setText(Q(Format("%g", static_cast<double>(*f.floatValue))));
    if (f.kind == FieldKind::Text && f.textValue != nullptr) edit->setText(Q(*f.textValue));
    m_edits[f.id] = edit;
    return edit;
}

// Any nonzero value ticks the box, while accept reports just 1 or 0, so a 2 comes back as 1.
QCheckBox* CFormDialog::AddCheck(const DialogField& f) {
    auto* box = new QCheckBox(Q(f.label), this);
    box->setChecked(f.intValue != nullptr && *f.intValue != 0);
    m_checks[f.id] = box;
    return box;
}

// Null when the id belongs to no edit box, for instance to a radio group; accept relies on this.
QLineEdit* CFormDialog::Edit(int id) const {
    auto it = m_edits.find(id);
    return it == m_edits.end() ? nullptr : it->second;
}

QButtonGroup* CFormDialog::Radio(int id) const {
    auto it = m_radios.find(id);
    return it == m_radios.end() ? nullptr : it->second;
}

QCheckBox* CFormDialog::Check(int id) const {
    auto it = m_checks.find(id);
    return it == m_checks.end() ? nullptr : it->second;
}

// Overrides the dialog's own accept, so OK cannot close it unchecked. Entries come grouped as
// edits, radios and checks, not in the form's order, and each carries its id. Edits pass their raw
// text, the others a number.
void CFormDialog::accept() {
    std::vector<FieldEntry> entries;
    for (const auto& [id, edit] : m_edits) entries.push_back({id, edit->text().toUtf8().toStdString(), 0});
    // checkedId is -1 when no button is checked; it is raised to 0, the first choice.
    for (const auto& [id, group] : m_radios) entries.push_back({id, std::string(), std::max(0, group->checkedId())});
    for (const auto& [id, box] : m_checks) entries.push_back({id, std::string(), box->isChecked() ? 1 : 0});
    if (const auto error = ValidateForm(m_form, entries)) {
        QMessageBox::warning(this, QString::fromUtf8(kAppName), Q(error->message));
        // An error on a radio group or check box has no edit to go to, so only the message
        // appears.
        if (QLineEdit* edit = Edit(error->id)) {
            edit->setFocus();
            edit->selectAll();
        }
        // Returning without the base call keeps the dialog open with the user's input intact.
        return;
    }
    QDialog::accept();
}

}  // namespace orvex
