#pragma once
// A folder chooser: a line edit and a button that opens a folder dialog. Its
// user property, path, is what binds it to a settings key with no code.
#include <QWidget>

class QLineEdit;

class TPathEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString path READ Path WRITE SetPath NOTIFY PathChanged USER true)

public:
    explicit TPathEdit(QWidget* AParent = nullptr);

    QString Path() const;
    void SetPath(const QString& APath);

signals:
    void PathChanged(const QString& APath);

private:
    void Browse();

    QLineEdit* FEdit;
};
