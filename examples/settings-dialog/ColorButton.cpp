/*
 * A click steps to the next palette colour through SetColor, which alone changes FColor and
 * refreshes caption and style before emitting ColorChanged.
 */
#include "ColorButton.h"

#include <algorithm>
#include <iterator>

namespace {

// The palette a click walks through; a colour from elsewhere goes to the first.
const QColor csPalette[] = {QColor(0x33, 0x66, 0xcc), QColor(0xcc, 0x33, 0x33), QColor(0x33, 0xaa, 0x55),
                            QColor(0xee, 0xaa, 0x00, 0x80)};

}  // namespace

TColorButton::TColorButton(QWidget* AParent) : QPushButton(AParent) {
    SetColor(csPalette[0]);
    connect(this, &QPushButton::clicked, this, &TColorButton::Next);
}

void TColorButton::SetColor(const QColor& AColor) {
    // FColor starts invalid, so the constructor's first call gets through.
    if (AColor == FColor) return;
    FColor = AColor;
    // Translucent colours show alpha first, as #80eeaa00.
    setText(AColor.name(AColor.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
    setStyleSheet(QStringLiteral("background-color: %1").arg(AColor.name(QColor::HexArgb)));
    emit ColorChanged(AColor);
}

void TColorButton::Next() {
    const auto At = std::find(std::begin(csPalette), std::end(csPalette), FColor);
    // At + 1 is formed only once At is known not to be the end.
    SetColor(At == std::end(csPalette) || At + 1 == std::end(csPalette) ? csPalette[0] : *(At + 1));
}
