#pragma once
// The rules of window and view state that need no display: the name of a
// screen layout, where a saved window may go on the screens present, which
// layouts a window keeps, and the readable texts of its keys, read as
// outside input (a malformed text gives nothing, never a throw).
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velkor::viewstate {

// One screen: its whole geometry and the part windows may use (less panels),
// in device-independent pixels.
struct TScreen {
    QRect Geometry;
    QRect Available;
};

// The screens present as one name: each `WxH+X+Y`, sorted, joined by `;`.
QString LayoutName(const QList<QRect>& AScreens);

// How many layouts a window keeps.
inline constexpr int csLayoutsKept = 8;
// The layouts a window keeps once ACurrent is saved: the last ones of
// AInOrder (oldest first) with ACurrent moved last, at most csLayoutsKept.
QStringList LayoutsKept(const QStringList& AInOrder, const QString& ACurrent);

enum class TWindowShow { Normal, Maximized, FullScreen };

// A saved client geometry; no position where none was saved (Wayland).
struct TGeometry {
    std::optional<QPoint> Pos;
    QSize Size;
    friend bool operator==(const TGeometry&, const TGeometry&) = default;
};

// Where a window goes: its normal client geometry, and whether it shows
// maximized because its size filled a screen both ways.
struct TPlacement {
    QRect Client;
    bool HasPos = true;  // false: the window manager places it
    bool Fills = false;
    int Screen = 0;  // index into the screens given
};

// Places a saved client geometry on the screens present. AFrame: what the
// window manager adds around the client area; AMinimum: the window's
// minimum client size. APrimary: the screen taken when no other fits.
// The size is clamped to [AMinimum, the target's available area less the
// frame]; a size filling that both ways Fills. The position is kept if the
// frame's top edge and at least half the frame lie on one screen's
// available area; else the frame is moved fully inside the screen holding
// its largest part, else inside the primary one.
TPlacement Place(const TGeometry& ASaved, const QMargins& AFrame, const QSize& AMinimum, const QList<TScreen>& AScreens,
                 int APrimary);

// `x,y,w,h` (`,,w,h` without a position); nothing for a malformed text or
// an empty size.
std::optional<TGeometry> ParseGeometry(const QString& AText);
QString GeometryText(const TGeometry& AGeometry);

// `normal`, `maximized`, `fullscreen`; nothing for any other text.
std::optional<TWindowShow> ParseWindowShow(const QString& AText);
QString WindowShowText(TWindowShow AShow);

// One pane of a splitter or one column of a view: `name:size[:flag]`, where
// the flag is `collapsed` or `hidden`.
struct TPart {
    QString Name;
    int Size = 0;
    bool Flag = false;
    friend bool operator==(const TPart&, const TPart&) = default;
};
// The parts of a `Panes=` or `Columns=` text, in order; a malformed part is
// left out, and of parts with one name the first counts. AFlag: the flag's
// word.
std::vector<TPart> ParseParts(const QString& AText, const QString& AFlag);
QString PartsText(const std::vector<TPart>& AParts, const QString& AFlag);

// `column:asc` or `column:desc`; the empty text is unsorted.
struct TSort {
    QString Column;  // empty: unsorted
    bool Descending = false;
    friend bool operator==(const TSort&, const TSort&) = default;
};
std::optional<TSort> ParseSort(const QString& AText);
QString SortText(const TSort& ASort);

// A name as a part of a list text: `%`, `,`, `:` and control characters
// as %XX, so that any object name goes through.
QString EscapedName(const QString& AName);
// Nothing for a name whose %XX is not valid UTF-8 or hex.
std::optional<QString> UnescapedName(const QString& AText);

// The visual order of a view's columns: ASaved (logical indices as saved,
// in visual order, known ones only) with every column missing from it put at
// its design-time visual position (ADesign: logical indices in design order).
QList<int> ColumnOrder(const QList<int>& ADesign, const QList<int>& ASaved);

// The sizes of a splitter's panes: a saved pane takes its size, where zero
// and not collapsed its minimum (or, with a minimum of 0, its design size);
// a pane the text does not name takes its design size.
struct TPane {
    QString Name;
    int Design = 0;
    int Minimum = 0;
};
QList<int> PaneSizes(const QList<TPane>& APanes, const std::vector<TPart>& ASaved);

}  // namespace velkor::viewstate
