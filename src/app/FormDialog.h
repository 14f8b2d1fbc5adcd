// The one form dialog of the shell: builds the controls of any dialog
// descriptor, and on OK checks the entries with the core's ValidateForm,
// refusing out-of-range entries with its message.
#pragma once

#include <QDialog>
#include <map>

#include "platform/DialogForm.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace orvex {

class CFormDialog : public QDialog {
    Q_OBJECT
public:
    CFormDialog(DialogForm& form, QWidget* parent);
    QLineEdit* Edit(int id) const;
    QButtonGroup* Radio(int id) const;
    QCheckBox* Check(int id) const;

public slots:
    void accept() override;

private:
    // The edit box of an Int, Float or Text field, with its value.
    QLineEdit* AddEdit(const DialogField& f);
    QCheckBox* AddCheck(const DialogField& f);
    static constexpr std::size_t kScrollFields = 24;
    DialogForm& m_form;
    std::map<int, QLineEdit*> m_edits;
    std::map<int, QButtonGroup*> m_radios;
    std::map<int, QCheckBox*> m_checks;
};

}  // namespace orvex
