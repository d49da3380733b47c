#include "IniDocument.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "TextHash.h"
#include "TextScan.h"

namespace velkor::ini {

namespace {

// Space and tab, and the vertical tab, form feed and ^Z that Windows readers
// strip as well.
bool IsBlank(char16_t C) { return C == u' ' || C == u'\t' || C == 0x0B || C == 0x0C || C == 0x1A; }
bool IsQuote(char16_t C) { return C == u'"' || C == u'\''; }

// Blanks removed at both ends, as a view: look-ups trim every name they are
// given, and copying the caller's string would write to its shared header.
QStringView TrimmedBlanks(QStringView AText) {
    qsizetype B = 0, E = AText.size();
    while (B < E && IsBlank(AText[B].unicode())) ++B;
    while (E > B && IsBlank(AText[E - 1].unicode())) --E;
    return AText.sliced(B, E - B);
}

// The same as a string; no copy when there are no blanks to remove.
QString TrimBlanks(const QString& AText) {
    const QStringView Trimmed = TrimmedBlanks(AText);
    return Trimmed.size() == AText.size() ? AText : Trimmed.toString();
}

bool HasOuterQuotes(const QString& AText) {
    return AText.size() >= 2 && IsQuote(AText.front().unicode()) && AText.front() == AText.back();
}

// The form to store so that reading gives AValue back: blanks around a value
// and one pair of outer quotes are removed on reading, so protect them.
QString QuoteValue(const QString& AValue) {
    const bool NeedsQuotes = !AValue.isEmpty() &&
        (IsBlank(AValue.front().unicode()) || IsBlank(AValue.back().unicode()) || HasOuterQuotes(AValue));
    return NeedsQuotes ? u'"' + AValue + u'"' : AValue;
}

bool HasLineBreak(QStringView AText) {
    // Only units below 0x20 can be one.
    for (qsizetype I = FirstUnitBelow(AText, 0x20); I < AText.size(); I += 1 + FirstUnitBelow(AText.sliced(I + 1), 0x20))
        if (AText[I] == u'\n' || AText[I] == u'\r') return true;
    return false;
}

// A unit with ASCII letters folded. Only ASCII folds, as in the parameter
// set's keys: a key is one key to both.
inline char16_t Folded(char16_t C) { return C >= u'A' && C <= u'Z' ? C + 32 : C; }

}  // namespace

// Whether two names match without regard to letter case.
static bool SameName(QStringView A, QStringView B) {
    if (A.size() != B.size()) return false;
    const QChar* P = A.constData();
    const QChar* Q = B.constData();
    for (qsizetype I = 0; I < A.size(); ++I)
        if (P[I] != Q[I] && Folded(P[I].unicode()) != Folded(Q[I].unicode())) return false;
    return true;
}

bool operator==(const TIniName& A, const TIniName& B) { return A.Hash == B.Hash && SameName(A.Text, B.Text); }

TIniName::TIniName(QString AText) : Text(std::move(AText)), Hash(NameHash(Text)) {}

size_t qHash(const TIniName& AName, size_t ASeed) { return AName.Hash ^ ASeed; }

TIniDocument::TIniDocument() : FCodec(TIniEncoding::Utf8), FSections(1) { SetCodec(FCodec); }

void TIniDocument::SetCodec(const TIniCodec& ACodec) {
    FCodec = ACodec;
    FEolBytes[eolNone] = QByteArray();
    FEolBytes[eolLf] = FCodec.Encode(QStringLiteral("\n"));
    FEolBytes[eolCr] = FCodec.Encode(QStringLiteral("\r"));
    FEolBytes[eolCrLf] = FCodec.Encode(QStringLiteral("\r\n"));
}

QString TIniDocument::DecodeUnits(const QByteArray& AText, qsizetype AFrom, qsizetype ATo) const {
    const int Size = FCodec.UnitSize();
    return FCodec.Decode(AText.constData() + AFrom * Size, (ATo - AFrom) * Size);
}

TIniDocument TIniDocument::Parse(const QByteArray& ABytes) {
    TIniDocument Doc;
    Doc.FRaw = ABytes;
    Doc.SetCodec(TIniCodec::Detect(ABytes));
    bool EolFound = false;
    const int Unit = Doc.FCodec.UnitSize();
    const qsizetype BomSize = Doc.FCodec.Bom().size();
    const char* Data = Doc.FRaw.constData() + BomSize;
    const qsizetype Bytes = Doc.FRaw.size() - BomSize;
    const qsizetype Units = Bytes / Unit;

    // Structure is found on code units, and every structural character is
    // ASCII: in UTF-8 and Windows-1252 a byte below 0x80 is always that
    // character, so only names and values are ever decoded.
    auto AddLine = [&](qsizetype AStart, qsizetype AEnd, TEol AEol, qsizetype AExtraBytes) {
        TLine Line{QByteArray::fromRawData(Data + AStart * Unit, (AEnd - AStart) * Unit + AExtraBytes), AEol, {}};
        if (!EolFound && AEol != eolNone) {
            Doc.FEol = AEol;
            EolFound = true;
        }
        qsizetype I = AStart;
        while (I < AEnd && IsBlank(Doc.FCodec.UnitAt(Data, I))) ++I;
        if (I < AEnd && Doc.FCodec.UnitAt(Data, I) == u'[') {
            qsizetype Close = I + 1;
            while (Close < AEnd && Doc.FCodec.UnitAt(Data, Close) != u']') ++Close;
            Doc.FSections.emplace_back();
            const TIniName Name{TrimBlanks(Doc.DecodeUnits(Line.Text, I - AStart + 1, Close - AStart))};
            if (!Doc.FSectionIndex.contains(Name))
                Doc.FSectionIndex.insert(Name, static_cast<int>(Doc.FSections.size()) - 1);
        }
        Doc.FSections.back().Lines.push_back(std::move(Line));
    };
    qsizetype Start = 0;
    // In 8-bit files the next CR and LF are found with memchr; each is looked
    // for again only once passed, so the scan stays one pass over the file.
    qsizetype NextLf = -1, NextCr = -1;
    auto Find = [&](char AWhat, qsizetype AFrom) -> qsizetype {
        const void* Hit = std::memchr(Data + AFrom, AWhat, static_cast<std::size_t>(Units - AFrom));
        return Hit ? static_cast<const char*>(Hit) - Data : Units;
    };
    for (qsizetype I = 0; I < Units; ++I) {
        if (Unit == 1) {
            if (NextLf < I) NextLf = Find('\n', I);
            if (NextCr < I) NextCr = Find('\r', I);
            I = std::min(NextLf, NextCr);
            if (I == Units) break;
        }
        const char16_t C = Doc.FCodec.UnitAt(Data, I);
        if (C != u'\n' && C != u'\r') continue;
        const bool CrLf = C == u'\r' && I + 1 < Units && Doc.FCodec.UnitAt(Data, I + 1) == u'\n';
        AddLine(Start, I, CrLf ? eolCrLf : C == u'\r' ? eolCr : eolLf, 0);
        if (CrLf) ++I;
        Start = I + 1;
    }
    // The last line without a line end; a stray odd byte of a UTF-16 file stays in it.
    if (Start < Units || Bytes % Unit) AddLine(Start, Units, eolNone, Bytes % Unit);
    // Keys last, once each section's size is known, so that no table regrows.
    for (TSection& Section : Doc.FSections) {
        if (Section.Lines.size() > csIndexedLines) {
            Section.Indexed = true;
            Section.Keys.reserve(static_cast<qsizetype>(Section.Lines.size()));
        }
        for (std::size_t I = 0; I < Section.Lines.size(); ++I) Doc.ParseLine(Section, static_cast<int>(I));
    }
    return Doc;
}

TIniDocument::TLineKind TIniDocument::Classify(const QByteArray& AText, qsizetype& AFrom, qsizetype& ATo) const {
    const qsizetype N = Units(AText);
    qsizetype B = 0;
    while (B < N && IsBlank(Unit(AText, B))) ++B;
    if (B == N || Unit(AText, B) == u';') return lkBlank;
    if (Unit(AText, B) == u'[') return lkHeader;
    // A name without "=" is a key without a value: it reads as absent, and a
    // write puts the value on its line.
    qsizetype Eq = B;
    while (Eq < N && Unit(AText, Eq) != u'=') ++Eq;
    qsizetype KeyEnd = Eq;
    while (KeyEnd > B && IsBlank(Unit(AText, KeyEnd - 1))) --KeyEnd;
    AFrom = B;
    ATo = KeyEnd;
    return lkKey;
}

void TIniDocument::ParseLine(TSection& ASection, int AIndex) {
    const QByteArray& Text = ASection.Lines[static_cast<std::size_t>(AIndex)].Text;
    qsizetype From = 0, To = 0;
    const TLineKind Kind = Classify(Text, From, To);
    if (Kind == lkBlank) return;
    ASection.LastContent = AIndex;
    if (Kind == lkHeader) return;
    const QString Name = DecodeName(Text, From, To);
    if (ASection.Indexed) {
        TKey& Slot = ASection.Keys[TIniName{Name}];
        if (Slot.Line >= 0) return;  // the first of duplicate keys wins
        Slot.Line = AIndex;
    } else if (KeyLine(ASection, Name) >= 0) {
        return;
    }
    ASection.Lines[static_cast<std::size_t>(AIndex)].Key = QStringView(Name.constData(), Name.size());
}

void TIniDocument::IndexKeys(TSection& ASection) {
    ASection.Indexed = true;
    ASection.Keys.reserve(static_cast<qsizetype>(ASection.Lines.size()));
    for (std::size_t I = 0; I < ASection.Lines.size(); ++I) {
        const QStringView Key = ASection.Lines[I].Key;
        if (!Key.isNull()) ASection.Keys.insert(TIniName{QString::fromRawData(Key.constData(), Key.size())}, TKey{static_cast<int>(I)});
    }
}

QStringView TIniDocument::KeepName(QStringView AName) {
    if (FNames.empty() || FNamesUsed + AName.size() > FNames.back().size()) {
        FNames.emplace_back(std::max<qsizetype>(AName.size(), 16 * 1024), Qt::Uninitialized);
        FNamesUsed = 0;
    }
    QChar* Out = FNames.back().data() + FNamesUsed;  // nothing shares a chunk's header
    std::copy(AName.cbegin(), AName.cend(), Out);
    FNamesUsed += AName.size();
    return QStringView(Out, AName.size());
}

bool TIniDocument::ValueBounds(const QByteArray& AText, qsizetype& AStart, qsizetype& AFrom, qsizetype& ATo) const {
    const qsizetype N = Units(AText);
    qsizetype B = 0;
    while (B < N && Unit(AText, B) != u'=') ++B;
    if (B == N) return false;
    ++B;
    while (B < N && IsBlank(Unit(AText, B))) ++B;
    AStart = B;
    // Blanks around the value are removed, then one matching pair of outer quotes.
    qsizetype E = N;
    while (E > B && IsBlank(Unit(AText, E - 1))) --E;
    if (E - B >= 2 && IsQuote(Unit(AText, B)) && Unit(AText, B) == Unit(AText, E - 1)) {
        ++B;
        --E;
    }
    AFrom = B;
    ATo = E;
    return true;
}

QByteArray TIniDocument::Serialize() {
    qsizetype Size = FCodec.Bom().size();
    for (const TSection& Section : FSections)
        for (const TLine& Line : Section.Lines) Size += Line.Text.size() + FEolBytes[Line.Eol].size();
    // Reuse the buffer of two saves ago when nobody holds it any more: fresh
    // memory of a file's size costs page faults on every save.
    QByteArray Out;
    if (FSpare.isDetached() && FSpare.capacity() >= Size) {
        Out = std::move(FSpare);
        Out.resize(0);
    }
    Out.reserve(Size);
    Out += FCodec.Bom();
    for (const TSection& Section : FSections)
        for (const TLine& Line : Section.Lines) {
            Out += Line.Text;
            Out += FEolBytes[Line.Eol];
        }
    // Point every line into the new bytes; the old ones and the arena can go.
    const char* P = Out.constData() + FCodec.Bom().size();
    for (TSection& Section : FSections)
        for (TLine& Line : Section.Lines) {
            const qsizetype T = Line.Text.size();
            Line.Text = QByteArray::fromRawData(P, T);
            P += T + FEolBytes[Line.Eol].size();
        }
    FSpare = std::move(FRaw);
    FRaw = Out;
    // Nothing points into the arena now; keep its memory for the next changes.
    FArenaChunk = 0;
    FArenaUsed = 0;
    return Out;
}

char* TIniDocument::Allocate(qsizetype ASize) {
    while (FArenaChunk < FArena.size() && FArenaUsed + ASize > FArena[FArenaChunk].size()) {
        ++FArenaChunk;  // the next chunk kept from earlier saves, if any
        FArenaUsed = 0;
    }
    if (FArenaChunk == FArena.size()) FArena.emplace_back(std::max<qsizetype>(ASize, 64 * 1024), Qt::Uninitialized);
    char* P = FArena[FArenaChunk].data() + FArenaUsed;
    FArenaUsed += ASize;
    return P;
}

QString TIniDocument::DecodeName(const QByteArray& AText, qsizetype AFrom, qsizetype ATo) {
    // UTF-16, and ASCII in any encoding, is copied unit for unit; the rest goes
    // through the decoder.
    bool Direct = true;
    if (FCodec.UnitSize() == 1)
        for (qsizetype I = AFrom; I < ATo && Direct; ++I) Direct = Unit(AText, I) < 0x80;
    const QString Decoded = Direct ? QString() : DecodeUnits(AText, AFrom, ATo);
    const qsizetype Size = Direct ? ATo - AFrom : Decoded.size();
    if (FNames.empty() || FNamesUsed + Size > FNames.back().size()) {
        FNames.emplace_back(std::max<qsizetype>(Size, 16 * 1024), Qt::Uninitialized);
        FNamesUsed = 0;
    }
    QChar* Out = FNames.back().data() + FNamesUsed;  // only Parse fills chunks, before anyone shares them
    if (Direct)
        for (qsizetype I = 0; I < Size; ++I) Out[I] = QChar(Unit(AText, AFrom + I));
    else
        std::copy(Decoded.cbegin(), Decoded.cend(), Out);
    FNamesUsed += Size;
    return QString::fromRawData(Out, Size);
}

int TIniDocument::SectionIndexOf(const QString& ASection) const {
    // The same characters in memory are the same name; FLastSection keeps them
    // alive, so the address cannot be another text's. (A literal has no shared
    // header for isSharedWith to compare.)
    if (FLastSectionIndex >= 0 && !ASection.isEmpty() && ASection.constData() == FLastSection.constData() &&
        ASection.size() == FLastSection.size())
        return FLastSectionIndex;
    const auto S = FSectionIndex.constFind(TIniName{TrimBlanks(ASection)});
    if (S == FSectionIndex.constEnd()) return -1;
    // EraseSection forgets this when it removes sections.
    FLastSection = ASection;
    FLastSectionIndex = *S;
    return *S;
}

int TIniDocument::KeyLine(const TSection& ASection, QStringView AIdent) const {
    const QStringView Ident = TrimmedBlanks(AIdent);
    // Sets are mostly loaded and saved in the order their keys stand in the
    // file: the key line after the one found last is tried before hashing.
    const std::size_t Next = static_cast<std::size_t>(ASection.Cursor + 1);
    if (Next < ASection.Lines.size()) {
        const QStringView Key = ASection.Lines[Next].Key;
        if (!Key.isNull() && SameName(Key, Ident)) return ASection.Cursor = static_cast<int>(Next);
    }
    if (!ASection.Indexed) {
        for (std::size_t I = 0; I < ASection.Lines.size(); ++I) {
            const QStringView Key = ASection.Lines[I].Key;
            if (!Key.isNull() && SameName(Key, Ident)) return ASection.Cursor = static_cast<int>(I);
        }
        return -1;
    }
    // The probe borrows the caller's text; it lives no longer than this call.
    const auto K = ASection.Keys.constFind(TIniName{QString::fromRawData(Ident.constData(), Ident.size())});
    if (K == ASection.Keys.constEnd()) return -1;
    return ASection.Cursor = K->Line;
}

const QByteArray* TIniDocument::ValueLine(const QString& ASection, const QString& AIdent, qsizetype& AStart,
                                          qsizetype& AFrom, qsizetype& ATo) const {
    const int S = SectionIndexOf(ASection);
    if (S < 0) return nullptr;
    const TSection& Section = FSections[static_cast<std::size_t>(S)];
    const int Line = KeyLine(Section, AIdent);
    if (Line < 0) return nullptr;
    const QByteArray& Text = Section.Lines[static_cast<std::size_t>(Line)].Text;
    return ValueBounds(Text, AStart, AFrom, ATo) ? &Text : nullptr;
}

std::optional<QString> TIniDocument::Find(const QString& ASection, const QString& AIdent) const {
    qsizetype Start, From, To;
    const QByteArray* Text = ValueLine(ASection, AIdent, Start, From, To);
    if (!Text) return std::nullopt;
    return DecodeUnits(*Text, From, To);
}

QString TIniDocument::Refusal(const QString& ASection, const QString& AIdent, const QString& AValue) {
    // One pass over each text: these run for every value of every save.
    for (const QChar C : ASection) {
        if (C == u'\n' || C == u'\r') return QStringLiteral("the section name contains a line break");
        if (C == u']') return QStringLiteral("the section name contains ']'");
    }
    for (const QChar C : AIdent) {
        if (C == u'\n' || C == u'\r') return QStringLiteral("the key contains a line break");
        if (C == u'=') return QStringLiteral("the key contains '='");
    }
    qsizetype First = 0;
    while (First < AIdent.size() && IsBlank(AIdent[First].unicode())) ++First;
    if (First < AIdent.size() && (AIdent[First] == u'[' || AIdent[First] == u';'))
        return QStringLiteral("the key starts with '%1'").arg(AIdent[First]);
    if (HasLineBreak(AValue)) return QStringLiteral("the value contains a line break");
    return QString();
}

QString TIniDocument::EncodingRefusal(const QString& ASection, const QString& AIdent, const QString& AValue) const {
    // Lines added after a stray odd byte would be read out of step.
    if ((FRaw.size() - FCodec.Bom().size()) % FCodec.UnitSize() != 0)
        return QStringLiteral("the file is UTF-16 but has an odd number of bytes");
    for (const QString* Text : {&ASection, &AIdent, &AValue})
        if (!FCodec.CanEncode(*Text)) return QStringLiteral("a character cannot be stored in the file's encoding");
    return QString();
}

QString TIniDocument::EncodingShift(const QByteArray& ABytes) const {
    // Windows-1252 is what a file is read as when it is not valid UTF-8: a
    // write that replaced its last invalid byte would turn it into UTF-8.
    if (FCodec.Encoding() == TIniEncoding::Windows1252 && IsValidUtf8(ABytes.constData(), ABytes.size()))
        return QStringLiteral("the file would then read as UTF-8, changing the meaning of its other values");
    return QString();
}

QString TIniDocument::HeaderName(const TSection& ASection) const {
    const QByteArray& Header = ASection.Lines[0].Text;
    const qsizetype N = Units(Header);
    qsizetype Open = 0;
    while (Unit(Header, Open) != u'[') ++Open;
    qsizetype Close = Open + 1;
    while (Close < N && Unit(Header, Close) != u']') ++Close;
    return TrimBlanks(DecodeUnits(Header, Open + 1, Close));
}

QStringList TIniDocument::SectionNames() const {
    QStringList Names;
    for (std::size_t S = 1; S < FSections.size(); ++S) Names << HeaderName(FSections[S]);
    return Names;
}

QStringList TIniDocument::KeyNames(const QString& ASection) const {
    QStringList Names;
    const int S = SectionIndexOf(ASection);
    if (S < 0) return Names;
    for (const TLine& Line : FSections[static_cast<std::size_t>(S)].Lines)
        if (!Line.Key.isNull()) Names << Line.Key.toString();
    return Names;
}

void TIniDocument::StartNewSection() {
    // Only the part before the first section can be empty: then so is the file.
    TSection& Last = FSections.back();
    if (Last.Lines.empty()) return;
    TLine& Line = Last.Lines.back();
    if (Line.Eol == eolNone) Line.Eol = FEol;
    qsizetype From = 0;
    const qsizetype N = Units(Line.Text);
    while (From < N && IsBlank(Unit(Line.Text, From))) ++From;
    if (From < N) Last.Lines.push_back(TLine{QByteArray(), FEol, {}});
}

void TIniDocument::WriteValue(TLine& ALine, const QString& AValue) {
    // Keep everything up to the value: the key as the file spells it, "=", blanks.
    qsizetype Start, From, To;
    if (!ValueBounds(ALine.Text, Start, From, To)) {
        // A key without "=": the line keeps its bytes and gains the value.
        ALine.Text = ALine.Text + FCodec.Encode(u'=' + QuoteValue(AValue));
        return;
    }
    const qsizetype Prefix = Start * FCodec.UnitSize();
    const QString Stored = QuoteValue(AValue);
    const qsizetype Room = Prefix + FCodec.MaxEncodedSize(Stored.size());
    char* Begin = Allocate(Room);
    char* End = FCodec.EncodeInto(Begin + Prefix, Stored);
    if (ReadsAs(ALine.Text, Start, From, To, AValue, Begin + Prefix, End)) {
        FArenaUsed -= Room;  // the line stays as it is
        return;
    }
    std::memcpy(Begin, ALine.Text.constData(), static_cast<std::size_t>(Prefix));
    FArenaUsed -= Room - (End - Begin);  // give back what was not used
    ALine.Text = QByteArray::fromRawData(Begin, End - Begin);
}

bool TIniDocument::ReadsAs(const QByteArray& AText, qsizetype AStart, qsizetype AFrom, qsizetype ATo,
                           const QString& AValue, const char* AEncoded, const char* AEnd) const {
    // A value stored without outer blanks or quotes reads back as its bytes
    // decode, and decoding tells different bytes apart, so comparing bytes is
    // enough; any other form is compared as it reads.
    const bool Plain = AFrom == AStart && ATo == Units(AText);
    return Plain ? QByteArrayView(AText).sliced(AStart * FCodec.UnitSize()) == QByteArrayView(AEncoded, AEnd)
                 : DecodeUnits(AText, AFrom, ATo) == AValue;
}

std::optional<bool> TIniDocument::Holds(const QString& ASection, const QString& AIdent, const QString& AValue) {
    qsizetype Start, From, To;
    const QByteArray* Text = ValueLine(ASection, AIdent, Start, From, To);
    if (!Text) return std::nullopt;
    // The stored form is encoded into the arena and given straight back.
    const QString Stored = QuoteValue(AValue);
    const qsizetype Room = FCodec.MaxEncodedSize(Stored.size());
    char* Begin = Allocate(Room);
    const bool Same = ReadsAs(*Text, Start, From, To, AValue, Begin, FCodec.EncodeInto(Begin, Stored));
    FArenaUsed -= Room;
    return Same;
}

QString TIniDocument::Write(const QString& ASection, const QString& AIdent, const QString& AValue) {
    QString Why = Refusal(ASection, AIdent, AValue);
    if (Why.isEmpty()) Why = EncodingRefusal(ASection, AIdent, AValue);
    if (!Why.isEmpty()) return Why;
    int S = SectionIndexOf(ASection);
    if (S < 0) {
        const QString SectionName = TrimBlanks(ASection);
        StartNewSection();
        TSection Section;
        Section.Lines.push_back(TLine{FCodec.Encode(u'[' + SectionName + u']'), FEol, {}});
        Section.LastContent = 0;
        FSections.push_back(std::move(Section));
        S = static_cast<int>(FSections.size()) - 1;
        FSectionIndex.insert(TIniName{SectionName}, S);
    }
    TSection& Section = FSections[static_cast<std::size_t>(S)];

    if (const int Line = KeyLine(Section, AIdent); Line >= 0) {
        WriteValue(Section.Lines[static_cast<std::size_t>(Line)], AValue);
        return QString();
    }
    const QString Ident = TrimBlanks(AIdent);
    // A new key goes after the section's last key, before trailing comments and blanks.
    const int At = Section.LastContent + 1;
    TLine& Before = Section.Lines[static_cast<std::size_t>(At - 1)];
    if (Before.Eol == eolNone) Before.Eol = FEol;  // it was the file's last line
    Section.Lines.insert(Section.Lines.begin() + At, TLine{FCodec.Encode(Ident + u'=' + QuoteValue(AValue)), FEol, {}});
    Section.Lines[static_cast<std::size_t>(At)].Key = KeepName(Ident);
    Section.LastContent = At;
    if (Section.Indexed) {
        const QStringView Name = Section.Lines[static_cast<std::size_t>(At)].Key;
        Section.Keys.insert(TIniName{QString::fromRawData(Name.constData(), Name.size())}, TKey{At});
    } else if (Section.Lines.size() > csIndexedLines) {
        IndexKeys(Section);
    }
    return QString();
}

void TIniDocument::Erase(const QString& ASection, const QString& AIdent) {
    const int S = SectionIndexOf(ASection);
    if (S < 0) return;
    TSection& Section = FSections[static_cast<std::size_t>(S)];
    const QStringView Ident = TrimmedBlanks(AIdent);
    // Every line of the name goes, the ones a read never sees included, so
    // that none of them shows through later.
    std::vector<TLine> Kept;
    Kept.reserve(Section.Lines.size());
    for (TLine& Line : Section.Lines) {
        qsizetype From = 0, To = 0;
        if (Classify(Line.Text, From, To) == lkKey && SameName(DecodeUnits(Line.Text, From, To), Ident)) continue;
        Kept.push_back(std::move(Line));
    }
    if (Kept.size() == Section.Lines.size()) {
        Section.Lines = std::move(Kept);
        return;
    }
    // The lines moved: their keys are found afresh.
    Section.Lines = std::move(Kept);
    Section.Keys.clear();
    Section.Indexed = Section.Lines.size() > csIndexedLines;
    Section.LastContent = -1;
    Section.Cursor = -1;
    for (std::size_t I = 0; I < Section.Lines.size(); ++I) {
        Section.Lines[I].Key = QStringView();
        ParseLine(Section, static_cast<int>(I));
    }
}

void TIniDocument::EraseSection(const QString& ASection) {
    const TIniName Name{TrimBlanks(ASection)};
    if (!FSectionIndex.contains(Name)) return;
    // Every section of the name goes, later ones a read never sees included.
    std::vector<TSection> Kept;
    Kept.reserve(FSections.size());
    Kept.push_back(std::move(FSections[0]));
    for (std::size_t S = 1; S < FSections.size(); ++S)
        if (!(TIniName{HeaderName(FSections[S])} == Name)) Kept.push_back(std::move(FSections[S]));
    FSections = std::move(Kept);
    FSectionIndex.clear();
    for (std::size_t S = 1; S < FSections.size(); ++S) {
        const TIniName Other{HeaderName(FSections[S])};
        if (!FSectionIndex.contains(Other)) FSectionIndex.insert(Other, static_cast<int>(S));
    }
    FLastSection.clear();
    FLastSectionIndex = -1;
}

}  // namespace velkor::ini
