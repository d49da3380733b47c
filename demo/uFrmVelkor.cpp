#include "uFrmVelkor.h"

#include <QMessageBox>
#include <QScopeGuard>

#include "Forms.h"
#include <velkor/uVelkor.h>
#include "ui_uFrmVelkor.h"

using namespace velkor;

TFrmVelkorDemo* FrmVelkorDemo = nullptr;

TFrmVelkorDemo::TFrmVelkorDemo(QWidget* AParent) : QWidget(AParent), FUi(std::make_unique<Ui::FrmVelkorDemo>()) {
    FUi->setupUi(this);
    // Tahoma where it exists, else the system's sans-serif; 8 pt at 96 dpi is
    // 11 pixels, which the fixed pixel layout was drawn for.
    QFont Font = font();
    Font.setStyleHint(QFont::SansSerif);
    Font.setPixelSize(11);
    setFont(Font);
    connect(FUi->SetParam, &QPushButton::clicked, this, [this] { RunHandler(this, csAppTitle, [this] { SetParamClick(); }); });
    connect(FUi->btnGetParam, &QPushButton::clicked, this,
            [this] { RunHandler(this, csAppTitle, [this] { btnGetParamClick(); }); });
    connect(FUi->btnSaveParam, &QPushButton::clicked, this,
            [this] { RunHandler(this, csAppTitle, [this] { btnSaveParamClick(); }); });
    RunHandler(this, csAppTitle, [this] { FormCreate(); });
}

TFrmVelkorDemo::~TFrmVelkorDemo() {
    RunHandler(nullptr, csAppTitle, [this] { FormDestroy(); });
}

void TFrmVelkorDemo::FormCreate() {
    FIniFile = new TIniFile(csIniFileName);
    FVelkor = new TVelkor();
    FVelkor->SetIniFile(FIniFile);
    FVelkor->Binding(FUi->edtVelkor, csEditVelkor)->SetInteger(101);
    FVelkor->Binding(FUi->chkVelkor, csCheckBoxParam)->SetBoolean(true);
    FVelkor->LoadParams();
    // Where the window was and how large, in a state file of its own.
    FVelkor->BindState(this, QStringLiteral("DemoWindow"));
}

void TFrmVelkorDemo::FormDestroy() {
    // The set and then the settings file are freed even when the save fails.
    const auto Free = qScopeGuard([this] {
        delete FVelkor;
        FVelkor = nullptr;
        delete FIniFile;
        FIniFile = nullptr;
    });
    if (FVelkor) FVelkor->SaveParams();
}

void TFrmVelkorDemo::SetParamClick() {
    (*FVelkor)[csEditVelkor]->SetInteger(105);
    (*FVelkor)[csCheckBoxParam]->SetBoolean(false);
}

void TFrmVelkorDemo::btnGetParamClick() {
    const int n = (*FVelkor)[csEditVelkor]->AsInteger();
    const bool b = (*FVelkor)[csCheckBoxParam]->AsBoolean();
    const QString Message = "Edit:" + IntToStr(n) + "   CheckBox:" + (b ? "True" : "False");
    QMessageBox Box(QMessageBox::NoIcon, csAppTitle, Message, QMessageBox::Ok, this);
    Box.exec();
}

void TFrmVelkorDemo::btnSaveParamClick() { FVelkor->SaveParams(); }
