/*
 * Ties the controls of a Designer form to a settings file through FSettings. The constructor
 * binds, loads and then connects; after that the buttons act on FSettings or the controls, and its
 * signals keep Apply in step. OK and Apply both write through SaveParams, while Cancel closes
 * without calling it.
 */
#include "SettingsDialog.h"

#include <QPushButton>

#include "Forms.h"
#include "ui_SettingsDialog.h"

TSettingsDialog::TSettingsDialog(TIniFile* AIni, QWidget* AParent)
    : QDialog(AParent), FUi(std::make_unique<Ui::TSettingsDialog>()) {
    FUi->setupUi(this);
    // The form says which control goes under which key, and its defaults.
    FSettings.SetIniFile(AIni);
    FSettings.BindForm(this);
    FSettings.LoadParams();
    // Apply is on exactly while something differs from the file, which other
    // instances may change meanwhile.
    FSettings.SetFollowFile(true);
    const auto UpdateApply = [this] { FUi->btnApply->setEnabled(FSettings.HasChanged()); };
    connect(&FSettings, &TVelkor::Changed, this, UpdateApply);
    connect(&FSettings, &TVelkor::Saved, this, UpdateApply);
    connect(&FSettings, &TVelkor::FileChanged, this, UpdateApply);
    // Loading ran before the connections were made, so the first state of Apply is set by hand.
    UpdateApply();
    connect(FUi->btnDefaults, &QPushButton::clicked, this, [this] { FSettings.RestoreDefaults(); });
    connect(FUi->btnOk, &QPushButton::clicked, this, [this] { RunHandler(this, windowTitle(), [this] { OkClick(); }); });
    connect(FUi->btnApply, &QPushButton::clicked, this,
            [this] { RunHandler(this, windowTitle(), [this] { ApplyClick(); }); });
    connect(FUi->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The folder chosen goes to the top of the recent list, once.
    connect(FUi->btnAddRecent, &QPushButton::clicked, this, [this] {
        const QString Folder = FUi->pthFolder->Path();
        // An empty path adds nothing, and a folder already listed keeps its place instead of
        // moving up.
        if (Folder.isEmpty() || !FUi->lstRecent->findItems(Folder, Qt::MatchExactly).isEmpty()) return;
        FUi->lstRecent->insertItem(0, Folder);
    });
    connect(FUi->btnClearRecent, &QPushButton::clicked, FUi->lstRecent, &QListWidget::clear);
}

// Defined here, where the Ui class is complete, as unique_ptr needs to delete it.
TSettingsDialog::~TSettingsDialog() = default;

void TSettingsDialog::OkClick() {
    // An exception from saving skips accept, so the dialog stays open.
    FSettings.SaveParams();
    accept();
}

void TSettingsDialog::ApplyClick() { FSettings.SaveParams(); }

QString TSettingsDialog::Report() const {
    QString Out;
    // Where Stored gives nothing, the line still appears with an empty value.
    for (TParam* Param : FSettings.FParamList) Out += Param->Indent() + u'=' + Param->Stored().value_or(QString()) + u'\n';
    for (TParam* Param : FSettings.FParamList)
        if (Param->IsLocked())
            Out += QStringLiteral("(%1 locked, %2)\n").arg(Param->Indent(), Param->Ctrl()->isEnabled() ? "enabled" : "disabled");
    return Out + QStringLiteral("(Apply %1)\n").arg(FUi->btnApply->isEnabled() ? "on" : "off");
}
