#pragma once
// TIniFile: a Windows-style INI settings file. Reads come from a parsed copy that
// is refreshed when the file changes on disk; every write is applied, under an
// inter-process lock, to the file as it is on disk and replaces it atomically.
#include <QString>
#include <memory>
#include <vector>

#include <velkor/Export.h>
#include <velkor/SysUtils.h>

// A write to the settings file failed or was refused; the file is unchanged.
class VELKOR_API EIniFileException : public velkor::Exception {
public:
    using velkor::Exception::Exception;
};

// One write of a batch.
struct TIniWrite {
    QString Section;
    QString Ident;
    QString Value;
};

class VELKOR_API TIniFile {
public:
    // Only remembers the path (relative paths against the current folder); the
    // disk is not touched until the first read or write.
    explicit TIniFile(const QString& AFileName);
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;
    virtual ~TIniFile();

    // The name given to the constructor.
    QString FileName() const { return FFileName; }

    // The stored value, or ADefault when the file, section or key is absent.
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default);
    // The stored value read as an integer (decimal or hexadecimal), or Default.
    int ReadInteger(const QString& Section, const QString& Ident, int Default);
    // Any stored integer other than 0 is true; Default when absent or not an integer.
    bool ReadBool(const QString& Section, const QString& Ident, bool Default);

    // Writes the key at once, creating the file, section or key when missing.
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    // "1" for true, "0" for false.
    void WriteBool(const QString& Section, const QString& Ident, bool Value);
    // How a Boolean is stored: "1" or "0".
    static QString BoolText(bool AValue);

    // Applies the writes in order as one atomic replacement of the file: either
    // all of them reach the disk or none does. Throws EIniFileException.
    void WriteBatch(const std::vector<TIniWrite>& AWrites);

    // Reads between BeginReads and EndReads check the file on disk once, not each
    // time: for reading many keys at once. Calls nest.
    void BeginReads();
    void EndReads();

    // How long a write waits for another process's write to finish (default 10 s).
    int LockTimeout() const { return FLockTimeout; }
    void SetLockTimeout(int AMilliseconds) { FLockTimeout = AMilliseconds; }

private:
    struct TCache;
    const TCache& Current();
    [[noreturn]] void Fail(const QString& AReason) const;
    [[noreturn]] void FailErrno(int AErrno) const;

    QString FFileName;
    QString FPath;  // absolute
    QByteArray FNativePath;  // FPath as the system spells it, made once: reads come in thousands
    int FLockTimeout = 10000;
    int FReadNesting = 0;
    bool FReadsChecked = false;
    std::unique_ptr<TCache> FCache;
};
