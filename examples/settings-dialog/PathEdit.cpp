/*
 * Presents a line edit and a browse button as one control. The path lives only in the line edit,
 * so typing, SetPath and Browse all notify through its textChanged.
 */
#include "PathEdit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TPathEdit::TPathEdit(QWidget* AParent) : QWidget(AParent), FEdit(new QLineEdit(this)) {
    FEdit->setObjectName("edtPath");
    auto* Button = new QToolButton(this);
    Button->setText(QStringLiteral("…"));
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(2);
    Layout->addWidget(FEdit);
    Layout->addWidget(Button);
    setFocusProxy(FEdit);
    connect(FEdit, &QLineEdit::textChanged, this, &TPathEdit::PathChanged);
    connect(Button, &QToolButton::clicked, this, &TPathEdit::Browse);
}

QString TPathEdit::Path() const { return FEdit->text(); }

void TPathEdit::SetPath(const QString& APath) { FEdit->setText(APath); }

void TPathEdit::Browse() {
    const QString Folder = QFileDialog::getExistingDirectory(this, tr("Choose a folder"), Path());
    // Cancelling the dialog returns an empty string, which must not erase the path.
    if (!Folder.isEmpty()) SetPath(Folder);
}
