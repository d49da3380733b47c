/*
 * Converts window and view state between values and the short texts that store them, and works out
 * where a saved window goes on a given list of screens. The functions keep no state between calls
 * and work on their arguments alone. Reading runs from text through Number and UnescapedName to a
 * checked value, which can then go to Place or PaneSizes. Writing goes back through the matching
 * text functions, with names escaped so that the separators stay unambiguous. Malformed input
 * yields nullopt, or in a list costs just the part it sits in.
 */
#include "ViewStateRules.h"

#include <QSet>

#include <QByteArray>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>

namespace velkor::viewstate {

namespace {

// Beyond any screen: a larger number in a state file is not a geometry.
constexpr int csLargest = 1000000;

// A number too big for int makes toInt clear Ok, so it is refused like any other bad text. Base 10
// is fixed, so `0x10` is refused too. The upper bound keeps position plus size within 2000000, far
// from int overflow in QRect.
std::optional<int> Number(const QString& AText, int AMin) {
    bool Ok = false;
    const int Value = AText.trimmed().toInt(&Ok, 10);
    if (!Ok || Value < AMin || Value > csLargest) return std::nullopt;
    return Value;
}

// The product is taken in 64 bits because two sides of 1000000 give 10^12, beyond a 32-bit int.
// Rectangles that do not meet intersect to an empty one and count as 0.
qint64 Area(const QRect& ARect) { return ARect.isEmpty() ? 0 : qint64(ARect.width()) * ARect.height(); }

// Whether the frame's title bar can be reached and half of it shows on the
// area: its top edge lies within the area's height and overlaps its width.
bool Reachable(const QRect& AFrame, const QRect& AArea) {
    const bool TopIn = AFrame.top() >= AArea.top() && AFrame.top() <= AArea.bottom() &&
                       AFrame.left() <= AArea.right() && AFrame.right() >= AArea.left();
    // Doubling the visible part avoids the rounding of an integer half.
    return TopIn && 2 * Area(AFrame & AArea) >= Area(AFrame);
}

// The frame moved by as little as it takes to lie inside the area; one
// larger than the area keeps its top left corner in it.
QRect Inside(QRect AFrame, const QRect& AArea) {
    // QRect::right() is left + width - 1, hence the + 1. On an area 1920 wide starting at 0, a
    // frame 800 wide at 1500 moves to 1920 - 800 = 1120. The outer max comes last so that the left
    // edge wins when the frame is wider than the area.
    const int X = std::max(AArea.left(), std::min(AFrame.left(), AArea.right() + 1 - AFrame.width()));
    const int Y = std::max(AArea.top(), std::min(AFrame.top(), AArea.bottom() + 1 - AFrame.height()));
    AFrame.moveTo(X, Y);
    return AFrame;
}

bool Escaped(QChar AChar) {
    return AChar == u'%' || AChar == u',' || AChar == u':' || AChar == u' ' || AChar.unicode() < 0x20 ||
           AChar.unicode() == 0x7f;
}

}  // namespace

QString LayoutName(const QList<QRect>& AScreens) {
    QStringList Names;
    for (const QRect& Screen : AScreens)
        Names << QStringLiteral("%1x%2+%3+%4").arg(Screen.width()).arg(Screen.height()).arg(Screen.x()).arg(Screen.y());
    // Sorting makes the name independent of the order in which the screens are listed; otherwise
    // the same set could get two names.
    Names.sort();
    return Names.join(u';');
}

QStringList LayoutsKept(const QStringList& AInOrder, const QString& ACurrent) {
    QStringList Kept;
    for (const QString& Layout : AInOrder)
        if (Layout != ACurrent && !Kept.contains(Layout)) Kept << Layout;
    // ACurrent goes in last and the trimming takes from the front, so the layout just saved
    // survives and the oldest go first.
    Kept << ACurrent;
    while (Kept.size() > csLayoutsKept) Kept.removeFirst();
    return Kept;
}

TPlacement Place(const TGeometry& ASaved, const QMargins& AFrame, const QSize& AMinimum, const QList<TScreen>& AScreens,
                 int APrimary) {
    TPlacement Result;
    Result.HasPos = ASaved.Pos.has_value();
    // With no screen there is nothing to clamp to, so just the minimum size applies. Returning
    // here also keeps the clamp of APrimary below from getting an upper bound of -1.
    if (AScreens.isEmpty()) {
        Result.Client = QRect(ASaved.Pos.value_or(QPoint()), ASaved.Size.expandedTo(AMinimum));
        return Result;
    }
    int Target = std::clamp(APrimary, 0, int(AScreens.size()) - 1);
    if (ASaved.Pos) {
        // The screen holding the largest part of the saved frame.
        const QRect Frame = QRect(*ASaved.Pos, ASaved.Size).marginsAdded(AFrame);
        // Starting at 0 with a strict comparison leaves the primary screen as target when the
        // frame touches none, and the earlier screen on a tie.
        qint64 Best = 0;
        for (int I = 0; I < AScreens.size(); ++I)
            if (const qint64 Part = Area(Frame & AScreens[I].Available); Part > Best) {
                Best = Part;
                Target = I;
            }
    }
    const QRect Avail = AScreens[Target].Available;
    // The largest client size that fits with its frame: an area of 1920x1040 with margins of 8
    // left, right and bottom and 31 on top leaves 1904x1001.
    const QSize Most(Avail.width() - AFrame.left() - AFrame.right(), Avail.height() - AFrame.top() - AFrame.bottom());
    Result.Fills = ASaved.Size.width() >= Most.width() && ASaved.Size.height() >= Most.height();
    // The minimum is applied last, so it wins even where it exceeds the available area.
    const QSize Size(std::max(AMinimum.width(), std::min(ASaved.Size.width(), Most.width())),
                     std::max(AMinimum.height(), std::min(ASaved.Size.height(), Most.height())));
    Result.Screen = Target;
    if (!ASaved.Pos) {
        Result.Client = QRect(Avail.topLeft() + QPoint(AFrame.left(), AFrame.top()), Size);
        return Result;
    }
    // The frame is built again from the clamped size, since an oversized saved frame could fail
    // the half-visible test that the clamped one passes.
    const QRect Frame = QRect(*ASaved.Pos, Size).marginsAdded(AFrame);
    for (int I = 0; I < AScreens.size(); ++I)
        if (Reachable(Frame, AScreens[I].Available)) {
            Result.Client = QRect(*ASaved.Pos, Size);
            Result.Screen = I;
            return Result;
        }
    // Inside moves the whole frame, so the margins come off again to give the client area.
    Result.Client = Inside(Frame, Avail).marginsRemoved(AFrame);
    return Result;
}

std::optional<TGeometry> ParseGeometry(const QString& AText) {
    const QStringList Parts = AText.split(u',');
    if (Parts.size() != 4) return std::nullopt;
    const auto W = Number(Parts[2], 1), H = Number(Parts[3], 1);
    if (!W || !H) return std::nullopt;
    TGeometry Result{std::nullopt, QSize(*W, *H)};
    // Both fields must be blank to mean no position; with one blank, Number fails below and the
    // whole text is refused.
    if (Parts[0].trimmed().isEmpty() && Parts[1].trimmed().isEmpty()) return Result;
    // Negative coordinates are valid, as a screen may lie left of or above the origin.
    const auto X = Number(Parts[0], -csLargest), Y = Number(Parts[1], -csLargest);
    if (!X || !Y) return std::nullopt;
    Result.Pos = QPoint(*X, *Y);
    return Result;
}

QString GeometryText(const TGeometry& AGeometry) {
    const QString Pos =
        AGeometry.Pos ? QStringLiteral("%1,%2").arg(AGeometry.Pos->x()).arg(AGeometry.Pos->y()) : QStringLiteral(",");
    return QStringLiteral("%1,%2,%3").arg(Pos).arg(AGeometry.Size.width()).arg(AGeometry.Size.height());
}

std::optional<TWindowShow> ParseWindowShow(const QString& AText) {
    const QString Text = AText.trimmed();
    if (Text == u"normal") return TWindowShow::Normal;
    if (Text == u"maximized") return TWindowShow::Maximized;
    if (Text == u"fullscreen") return TWindowShow::FullScreen;
    return std::nullopt;
}

QString WindowShowText(TWindowShow AShow) {
    switch (AShow) {
        case TWindowShow::Maximized:
            return QStringLiteral("maximized");
        case TWindowShow::FullScreen:
            return QStringLiteral("fullscreen");
        case TWindowShow::Normal:
            break;
    }
    return QStringLiteral("normal");
}

QString EscapedName(const QString& AName) {
    QString Result;
    for (const QChar Char : AName)
        if (Escaped(Char))
            Result += QStringLiteral("%%1").arg(Char.unicode(), 2, 16, QChar(u'0')).toUpper();
        else
            Result += Char;
    return Result;
}

std::optional<QString> UnescapedName(const QString& AText) {
    QByteArray Bytes;
    for (qsizetype I = 0; I < AText.size(); ++I) {
        if (AText[I] != u'%') {
            // A whole run at once: a character outside the BMP is two UTF-16 units.
            qsizetype End = AText.indexOf(u'%', I);
            if (End < 0) End = AText.size();
            Bytes += AText.sliced(I, End - I).toUtf8();
            // The loop's own increment then lands on the `%`, or on the end of the text.
            I = End - 1;
            continue;
        }
        // The check below 0x80 comes first because isxdigit is undefined for values outside
        // unsigned char.
        const auto Hex = [&](qsizetype AAt) {
            return AAt < AText.size() && AText[AAt].unicode() < 0x80 && std::isxdigit(AText[AAt].unicode());
        };
        if (!Hex(I + 1) || !Hex(I + 2)) return std::nullopt;
        Bytes += char(AText.mid(I + 1, 2).toInt(nullptr, 16));
        I += 2;
    }
    // Bytes are decoded together at the end because one character may span several escapes, as in
    // `%C3%A9` for é. The conversion to QString runs the decoder, so hasError has to be asked
    // after it.
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString Result = Decoder(Bytes);
    if (Decoder.hasError()) return std::nullopt;
    return Result;
}

std::vector<TPart> ParseParts(const QString& AText, const QString& AFlag) {
    std::vector<TPart> Result;
    QSet<QString> Seen;
    for (const QString& Item : AText.split(u',', Qt::SkipEmptyParts)) {
        QStringList Fields = Item.split(u':');
        for (QString& Field : Fields) Field = Field.trimmed();
        if (Fields.size() < 2 || Fields.size() > 3) continue;
        if (Fields.size() == 3 && Fields[2] != AFlag) continue;
        const auto Name = UnescapedName(Fields[0]);
        const auto Size = Number(Fields[1], 0);
        if (!Name || Name->isEmpty() || !Size) continue;
        if (Seen.contains(*Name)) continue;
        // A name is recorded once its part has passed every check, so a malformed part does not
        // block a later good one of the same name.
        Seen.insert(*Name);
        Result.push_back({*Name, *Size, Fields.size() == 3});
    }
    return Result;
}

QString PartsText(const std::vector<TPart>& AParts, const QString& AFlag) {
    QStringList Items;
    for (const TPart& Part : AParts)
        Items << EscapedName(Part.Name) + u':' + QString::number(Part.Size) + (Part.Flag ? u':' + AFlag : QString());
    return Items.join(u',');
}

std::optional<TSort> ParseSort(const QString& AText) {
    // Blank text is a valid unsorted state, distinct from the nullopt given for malformed text.
    if (AText.trimmed().isEmpty()) return TSort{};
    QStringList Fields = AText.split(u':');
    for (QString& Field : Fields) Field = Field.trimmed();
    if (Fields.size() != 2) return std::nullopt;
    const auto Name = UnescapedName(Fields[0]);
    if (!Name || Name->isEmpty()) return std::nullopt;
    if (Fields[1] == u"asc") return TSort{*Name, false};
    if (Fields[1] == u"desc") return TSort{*Name, true};
    return std::nullopt;
}

QString SortText(const TSort& ASort) {
    if (ASort.Column.isEmpty()) return QString();
    return EscapedName(ASort.Column) + (ASort.Descending ? QStringLiteral(":desc") : QStringLiteral(":asc"));
}

QList<int> ColumnOrder(const QList<int>& ADesign, const QList<int>& ASaved) {
    QList<int> Result;
    for (const int Column : ASaved)
        if (ADesign.contains(Column) && !Result.contains(Column)) Result << Column;
    // Going through the design order from the front puts each missing column at its own index:
    // design 0,1,2 with saved 2,0 gives 2,1,0. The min keeps the insert position within the list.
    for (int I = 0; I < ADesign.size(); ++I)
        if (!Result.contains(ADesign[I])) Result.insert(std::min<qsizetype>(I, Result.size()), ADesign[I]);
    return Result;
}

QList<int> PaneSizes(const QList<TPane>& APanes, const std::vector<TPart>& ASaved) {
    QList<int> Result;
    for (const TPane& Pane : APanes) {
        const auto Saved =
            std::find_if(ASaved.begin(), ASaved.end(), [&](const TPart& P) { return P.Name == Pane.Name; });
        // The flag is tested before the size, so a collapsed pane gets 0 whatever size was saved
        // with it. Saved parts that match no pane are ignored.
        if (Saved == ASaved.end())
            Result << Pane.Design;
        else if (Saved->Flag)
            Result << 0;
        else if (Saved->Size == 0)
            Result << (Pane.Minimum > 0 ? Pane.Minimum : Pane.Design);
        else
            Result << Saved->Size;
    }
    return Result;
}

}  // namespace velkor::viewstate
