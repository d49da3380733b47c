#pragma once
// One settings file held in memory: every line's original bytes, plus hashed
// look-ups of sections and keys. It reads as Windows reads INI files and
// changes only the lines a write must touch, so everything else is kept byte
// for byte. No file I/O here.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

#include "IniEncoding.h"

class TIniDocument {
public:
    // An empty new file: UTF-8 without BOM, LF line ends.
    TIniDocument();
    static TIniDocument Parse(const QByteArray& ABytes);

    QByteArray Serialize() const;
    const TIniCodec& Codec() const { return FCodec; }

    // The stored value, or nullptr when the section or key is absent.
    const QString* Find(const QString& ASection, const QString& AIdent) const;

    // Why the write could not be read back as written, or an empty text when it can.
    QString Refusal(const QString& ASection, const QString& AIdent, const QString& AValue) const;

    // Stores the value. Only for writes that Refusal accepts.
    void Write(const QString& ASection, const QString& AIdent, const QString& AValue);

private:
    struct TLine {
        QByteArray Text;  // encoded, without the line end
        QByteArray Eol;   // encoded line end as found: CRLF, LF, CR, or none on the last line
    };
    struct TKey {
        int Line;
        QString Value;
    };
    struct TSection {
        std::vector<TLine> Lines;  // Lines[0] is the header, except in the part before the first section
        QHash<QString, TKey> Keys;  // first occurrence of each key
        int LastContent = -1;       // last line that is neither blank nor a comment
    };

    static QString Fold(const QString& AName);
    void ParseLine(TSection& ASection, int AIndex);
    void EnsureLastLineEnded();
    QByteArray MakeKeyLine(const QString& AIdent, const QString& AValue) const;
    void ReplaceValue(TSection& ASection, TKey& AKey, const QString& AValue);

    TIniCodec FCodec;
    QByteArray FEol;                   // line end for new lines: the file's first, else LF
    std::vector<TSection> FSections;   // [0] holds the lines before the first section
    QHash<QString, int> FSectionIndex; // first section of each name
};
