/*
 * Splits a file's bytes into lines grouped by section and indexes the first occurrence of each
 * section and key, so that a look-up takes two hash searches. Parse cuts the lines and hands each
 * to ParseLine, which records keys and the last content line; Serialize joins the stored bytes
 * again. Write relies on those records to rewrite one line or insert one, and has to keep line
 * numbers, indexes and line ends in step. Names are compared in folded form, while the spelling in
 * the file stays as found.
 */
#include "IniDocument.h"

namespace {

bool IsBlank(QChar C) { return C == u' ' || C == u'\t'; }

QString TrimBlanks(const QString& AText) {
    qsizetype B = 0, E = AText.size();
    while (B < E && IsBlank(AText[B])) ++B;
    while (E > B && IsBlank(AText[E - 1])) --E;
    return AText.mid(B, E - B);
}

bool IsQuote(QChar C) { return C == u'"' || C == u'\''; }

bool HasOuterQuotes(const QString& AText) {
    return AText.size() >= 2 && IsQuote(AText.front()) && AText.front() == AText.back();
}

// A stored value: blanks around it removed, then one matching pair of outer quotes.
QString ReadValue(const QString& ARaw) {
    QString Value = TrimBlanks(ARaw);
    // Just one pair goes, so a stored ""a"" reads as "a", with its inner quotes kept.
    if (HasOuterQuotes(Value)) Value = Value.mid(1, Value.size() - 2);
    return Value;
}

// The form to store so that ReadValue gives AValue back.
QString QuoteValue(const QString& AValue) {
    // The empty test must come first, because front() and back() need a character. A value that
    // already has outer quotes gets a second pair, since ReadValue would otherwise strip its own.
    const bool NeedsQuotes = !AValue.isEmpty() &&
        (IsBlank(AValue.front()) || IsBlank(AValue.back()) || HasOuterQuotes(AValue));
    return NeedsQuotes ? u'"' + AValue + u'"' : AValue;
}

bool HasLineBreak(const QString& AText) {
    return AText.contains(u'\n') || AText.contains(u'\r');
}

}  // namespace

TIniDocument::TIniDocument() : FCodec(TIniEncoding::Utf8), FEol("\n"), FSections(1) {}

// " MAIN " and "main" give the same key. Every name put into or sought in the hashes has to pass
// through here.
QString TIniDocument::Fold(const QString& AName) { return TrimBlanks(AName).toCaseFolded(); }

TIniDocument TIniDocument::Parse(const QByteArray& ABytes) {
    TIniDocument Doc;
    Doc.FCodec = TIniCodec::Detect(ABytes);
    const int Unit = Doc.FCodec.UnitSize();
    const qsizetype BomSize = Doc.FCodec.Bom().size();
    const char* Data = ABytes.constData() + BomSize;
    const qsizetype Bytes = ABytes.size() - BomSize;
    const qsizetype Units = Bytes / Unit;
    // Cleared so that AddLine can tell that no line end has been seen yet; the first one found
    // then becomes the one for new lines.
    Doc.FEol.clear();

    TSection* Current = &Doc.FSections.back();
    qsizetype Start = 0;  // in units
    auto AddLine = [&](qsizetype AEnd, qsizetype AEolUnits) {
        TLine Line;
        Line.Text = QByteArray(Data + Start * Unit, (AEnd - Start) * Unit);
        Line.Eol = QByteArray(Data + AEnd * Unit, AEolUnits * Unit);
        if (Doc.FEol.isEmpty()) Doc.FEol = Line.Eol;
        // A header starts a new section before the line is parsed.
        const QString Text = Doc.FCodec.Decode(Line.Text);
        qsizetype I = 0;
        while (I < Text.size() && IsBlank(Text[I])) ++I;
        if (I < Text.size() && Text[I] == u'[') {
            // Growing the vector may move its sections, so Current has to be taken again
            // afterwards.
            Doc.FSections.emplace_back();
            Current = &Doc.FSections.back();
        }
        Current->Lines.push_back(std::move(Line));
        Doc.ParseLine(*Current, static_cast<int>(Current->Lines.size()) - 1);
        // True just for the header that opened this section. The name runs to the first ']', or to
        // the end of the line if there is none: "[Main] x" gives Main. When a name repeats, the
        // later section keeps its lines for Serialize but is not indexed, so look-ups don't reach
        // its keys.
        if (Current->Lines.size() == 1 && Doc.FSections.size() > 1) {
            const QString Name = Doc.Fold(Text.mid(I + 1).section(u']', 0, 0));
            if (!Doc.FSectionIndex.contains(Name))
                Doc.FSectionIndex.insert(Name, static_cast<int>(Doc.FSections.size()) - 1);
        }
    };
    for (qsizetype I = 0; I < Units; ++I) {
        const char16_t C = Doc.FCodec.UnitAt(Data, I);
        if (C == u'\n' || C == u'\r') {
            const qsizetype EolUnits = (C == u'\r' && I + 1 < Units && Doc.FCodec.UnitAt(Data, I + 1) == u'\n') ? 2 : 1;
            AddLine(I, EolUnits);
            I += EolUnits - 1;
            Start = I + 1;
        }
    }
    // After a final line end Start equals Units, and no empty line is added. A leftover byte still
    // needs a line to hold it: 5 bytes at 2 per unit make 2 units, and the fifth is appended to
    // the last line's text.
    if (Start < Units || Bytes % Unit) {
        AddLine(Units, 0);
        if (Bytes % Unit)  // a stray odd byte of a UTF-16 file stays where it was
            Current->Lines.back().Text.append(Data[Bytes - 1]);
    }
    if (Doc.FEol.isEmpty()) Doc.FEol = Doc.FCodec.Encode(QStringLiteral("\n"));
    return Doc;
}

void TIniDocument::ParseLine(TSection& ASection, int AIndex) {
    const QString Text = FCodec.Decode(ASection.Lines[AIndex].Text);
    const QString Trimmed = TrimBlanks(Text);
    if (Trimmed.isEmpty() || Trimmed.front() == u';') return;  // blank or comment
    // Set for headers and for lines without '=' too, so a new key is placed after them.
    ASection.LastContent = AIndex;
    if (Trimmed.front() == u'[') return;  // the header
    const qsizetype Eq = Text.indexOf(u'=');
    if (Eq < 0) return;  // not a key: kept, never read
    const QString Name = Fold(Text.left(Eq));
    if (!ASection.Keys.contains(Name)) ASection.Keys.insert(Name, TKey{AIndex, ReadValue(Text.mid(Eq + 1))});
}

QByteArray TIniDocument::Serialize() const {
    QByteArray Out = FCodec.Bom();
    for (const TSection& Section : FSections)
        for (const TLine& Line : Section.Lines) {
            Out += Line.Text;
            Out += Line.Eol;
        }
    return Out;
}

// Keys before the first header are not found, as that part has no index entry. The pointer leads
// into the section's hash, so a later Write may change or invalidate it.
const QString* TIniDocument::Find(const QString& ASection, const QString& AIdent) const {
    const auto S = FSectionIndex.constFind(Fold(ASection));
    if (S == FSectionIndex.constEnd()) return nullptr;
    const TSection& Section = FSections[static_cast<std::size_t>(*S)];
    const auto K = Section.Keys.constFind(Fold(AIdent));
    return K == Section.Keys.constEnd() ? nullptr : &K->Value;
}

// Names are checked trimmed, as Write stores them. Each refused character would make Parse split
// the line or name elsewhere, or take the key for a header or comment.
QString TIniDocument::Refusal(const QString& ASection, const QString& AIdent, const QString& AValue) const {
    const QString Section = TrimBlanks(ASection), Ident = TrimBlanks(AIdent);
    if (HasLineBreak(Section)) return QStringLiteral("the section name contains a line break");
    if (Section.contains(u']')) return QStringLiteral("the section name contains ']'");
    if (HasLineBreak(Ident)) return QStringLiteral("the key contains a line break");
    if (Ident.contains(u'=')) return QStringLiteral("the key contains '='");
    if (Ident.startsWith(u'[') || Ident.startsWith(u';'))
        return QStringLiteral("the key starts with '%1'").arg(Ident.front());
    if (HasLineBreak(AValue)) return QStringLiteral("the value contains a line break");
    for (const QString* Text : {&Section, &Ident, &AValue})
        if (!FCodec.CanEncode(*Text))
            return QStringLiteral("a character cannot be stored in the file's encoding");
    return QString();
}

// Needed before a header is appended, which would otherwise run on from an unfinished last line.
// Sections without lines are passed over, such as an empty part before the first header.
void TIniDocument::EnsureLastLineEnded() {
    for (auto S = FSections.rbegin(); S != FSections.rend(); ++S) {
        if (S->Lines.empty()) continue;
        if (S->Lines.back().Eol.isEmpty()) S->Lines.back().Eol = FEol;
        return;
    }
}

QByteArray TIniDocument::MakeKeyLine(const QString& AIdent, const QString& AValue) const {
    return FCodec.Encode(TrimBlanks(AIdent) + u'=' + QuoteValue(AValue));
}

void TIniDocument::ReplaceValue(TSection& ASection, TKey& AKey, const QString& AValue) {
    TLine& Line = ASection.Lines[static_cast<std::size_t>(AKey.Line)];
    const QString Text = FCodec.Decode(Line.Text);
    // The first '=' is also where ParseLine split the line. The key's spelling and the blanks
    // around '=' survive: "Key =  old" becomes "Key =  new".
    qsizetype ValueStart = Text.indexOf(u'=') + 1;
    while (ValueStart < Text.size() && IsBlank(Text[ValueStart])) ++ValueStart;
    Line.Text = FCodec.Encode(Text.left(ValueStart) + QuoteValue(AValue));
    AKey.Value = AValue;
}

void TIniDocument::Write(const QString& ASection, const QString& AIdent, const QString& AValue) {
    const QString SectionName = Fold(ASection), Name = Fold(AIdent);
    auto S = FSectionIndex.constFind(SectionName);
    if (S == FSectionIndex.constEnd()) {
        EnsureLastLineEnded();
        TSection Section;
        Section.Lines.push_back(TLine{FCodec.Encode(u'[' + TrimBlanks(ASection) + u']'), FEol});
        Section.LastContent = 0;
        FSections.push_back(std::move(Section));
        // Points S at the new entry, since the search above ended without one.
        S = FSectionIndex.insert(SectionName, static_cast<int>(FSections.size()) - 1);
    }
    TSection& Section = FSections[static_cast<std::size_t>(*S)];

    const auto K = Section.Keys.find(Name);
    if (K != Section.Keys.end()) {
        // An equal value leaves the line's bytes alone, including any quotes around it.
        if (K->Value != AValue) ReplaceValue(Section, *K, AValue);
        return;
    }
    // A new key goes after the section's last key, before trailing comments and blanks.
    const int At = Section.LastContent + 1;
    // At is at least 1, because an indexed section has its header as content. The reference must
    // be used before the insert below, which may move the lines.
    TLine& Before = Section.Lines[static_cast<std::size_t>(At - 1)];
    if (Before.Eol.isEmpty()) Before.Eol = FEol;  // it was the file's last line
    // Only blanks and comments move down, so the line numbers held in Keys stay right. With a
    // header at 0, a key at 1 and a blank at 2, the new key takes 2 and the blank moves to 3.
    Section.Lines.insert(Section.Lines.begin() + At, TLine{MakeKeyLine(AIdent, AValue), FEol});
    Section.Keys.insert(Name, TKey{At, AValue});
    Section.LastContent = At;
}
