#pragma once
// A colour chooser: a button showing its colour, which a click moves on to the
// next colour of a small palette. Its user property, color, binds it to a
// settings key with no code.
#include <QColor>
#include <QPushButton>

class TColorButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor color READ Color WRITE SetColor NOTIFY ColorChanged USER true)

public:
    explicit TColorButton(QWidget* AParent = nullptr);

    QColor Color() const { return FColor; }
    void SetColor(const QColor& AColor);

signals:
    void ColorChanged(const QColor& AColor);

private:
    void Next();

    QColor FColor;
};
