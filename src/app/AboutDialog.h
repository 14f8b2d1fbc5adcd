// The About box: the program's icon, its name and version, and OK.
#pragma once

#include <QDialog>

namespace orvex {

class CAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDialog(QWidget* parent);
};

}  // namespace orvex
