#pragma once
// A settings dialog made in Designer, whose every control is bound to a key of
// the settings file by one BindForm call.
#include <QDialog>
#include <memory>

#include <velkor/uVelkor.h>

namespace Ui {
class TSettingsDialog;
}

class TSettingsDialog : public QDialog {
    Q_OBJECT

public:
    // AIni is not owned; it must outlive the dialog.
    explicit TSettingsDialog(TIniFile* AIni, QWidget* AParent = nullptr);
    ~TSettingsDialog() override;

    // Every bound key with its control's value, one "key=value" line each,
    // and whether Apply is on.
    QString Report() const;

private:
    void OkClick();
    void ApplyClick();

    std::unique_ptr<Ui::TSettingsDialog> FUi;
    TVelkor FSettings;
};
