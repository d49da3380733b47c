#pragma once
/// @file
/// Runtime helpers the library relies on: the exception root, text-to-integer
/// @file
/// and integer-to-text conversions, and the key comparison.
#include <QString>
#include <stdexcept>

#include <velkor/Export.h>

namespace velkor {

/// Root of every error the library and its platform layer raise. what() gives the
/// message as UTF-8; Message() gives it as text.
class VELKOR_API Exception : public std::runtime_error {
public:
    explicit Exception(const QString& AMessage);
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

/// An index outside a list's range.
class VELKOR_API ERangeError : public Exception {
public:
    using Exception::Exception;
};

/// Converts AText to a 32-bit integer, or returns ADefault when it does not convert.
/// Accepted: leading spaces, an optional sign, then decimal digits or a hexadecimal
/// prefix ("$", "x", "X", "0x", "0X") with hex digits; nothing may follow.
VELKOR_API int StrToIntDef(const QString& AText, int ADefault);

/// The same conversion, reporting success instead of taking a default.
VELKOR_API bool TryStrToInt(const QString& AText, int& AValue);

/// The same conversion to a 64-bit integer; hexadecimal digits give a 64-bit pattern.
VELKOR_API bool TryStrToInt64(const QString& AText, qint64& AValue);
/// The same conversion to an unsigned 64-bit integer; nothing negative converts but 0.
VELKOR_API bool TryStrToUInt64(const QString& AText, quint64& AValue);

/// Plain decimal, "-" for negatives, no grouping.
VELKOR_API QString IntToStr(int AValue);

/// Key comparison: equal texts, or both non-empty and equal once ASCII a-z are
/// folded to A-Z. Nothing else is folded.
VELKOR_API bool SameText(const QString& A, const QString& B);

}  // namespace velkor
