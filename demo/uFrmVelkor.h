#pragma once
// The demo's main form: one edit box and one check box bound to two keys of
// ./Velkors.ini, loaded at start and saved on request and when the form goes.
#include <QString>
#include <QWidget>
#include <memory>

class TIniFile;
class TVelkor;
namespace Ui {
class FrmVelkorDemo;
}

inline const QString csEditVelkor = QStringLiteral("EditVelkor");
inline const QString csCheckBoxParam = QStringLiteral("CheckBoxParam");
// The settings file, relative to the current folder at start.
inline const QString csIniFileName = QStringLiteral("./Velkors.ini");
// Title of the demo's message boxes.
inline const QString csAppTitle = QStringLiteral("VelkorDemo");

class TFrmVelkorDemo : public QWidget {
public:
    explicit TFrmVelkorDemo(QWidget* AParent = nullptr);
    // Runs FormDestroy while the controls still exist.
    ~TFrmVelkorDemo() override;

private:
    void FormCreate();
    void FormDestroy();
    void SetParamClick();
    void btnGetParamClick();
    void btnSaveParamClick();

    std::unique_ptr<Ui::FrmVelkorDemo> FUi;  // the controls of the layout
    TIniFile* FIniFile = nullptr;            // created in FormCreate, freed in FormDestroy
    TVelkor* FVelkor = nullptr;              // likewise; freed before FIniFile
};

// The application's main form.
extern TFrmVelkorDemo* FrmVelkorDemo;
