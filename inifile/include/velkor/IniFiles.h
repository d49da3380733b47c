#pragma once
/// @file
/// TIniFile: a Windows-style INI settings file. Reads come from a parsed copy
/// that is refreshed when the file changes on disk; every write is applied,
/// under an inter-process lock, to the file as it is on disk and replaces it
/// atomically.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include <velkor/Export.h>
#include <velkor/SysUtils.h>

/// What kind of failure an EIniFileException reports.
enum TIniError {
    ieRefused,      ///< The write could never read back as written (a line break, `=` in a key, ...).
    ieSystem,       ///< The operating system failed a call; EIniFileException::Errno() tells which error.
    ieLockTimeout,  ///< Another program kept the file's folder locked past TIniFile::LockTimeout().
    ieReadOnly,     ///< The file has no write bit, or this process may not write it.
    ieNotRegular,   ///< A folder, FIFO, device or socket stands where the file should be.
    ieUnsafeLink,   ///< A symlink in a shared sticky folder, owned by another user, was not followed.
    ieLocked,       ///< A system file locks the key (see TIniFile::SetSystemFiles).
};

/// A write to the settings file failed or was refused. The message starts with
/// "Unable to write to <file>" and says why. The file is unchanged, except
/// where the message says that the new contents are in place.
class VELKOR_API EIniFileException : public velkor::Exception {
public:
    /// @param AMessage the text what() and Message() give.
    /// @param AKind what went wrong.
    /// @param AErrno the system's error number for ieSystem, else 0.
    explicit EIniFileException(const QString& AMessage, TIniError AKind = ieSystem, int AErrno = 0)
        : velkor::Exception(AMessage), FKind(AKind), FErrno(AErrno) {}
    /// What went wrong.
    TIniError Kind() const { return FKind; }
    /// The errno of a failed system call (ieSystem), else 0.
    int Errno() const { return FErrno; }

private:
    TIniError FKind;
    int FErrno;
};

/// How the last look at the file went, as far as reads are concerned.
enum TIniStatus {
    isNoError,      ///< The file was read, or there is no file: reads give what it holds.
    isAccessError,  ///< The file exists but could not be read: reads give their defaults.
    isFormatError,  ///< The file could not be decoded whole (UTF-16 with a stray byte).
};

/// One write of a batch.
struct TIniWrite {
    QString Section;     ///< The section; created when missing.
    QString Ident;       ///< The key; created when missing.
    QString Value;       ///< The value to store.
    bool Erase = false;  ///< Deletes the key instead, as TIniFile::DeleteKey does; Value is not used.
};

namespace velkor::ini {
class TIniFilePrivate;
}

/// A Windows-style INI settings file of at most 32 MiB.
///
/// One object per thread: an object is not safe to share between threads,
/// even for reads. Objects in different threads or processes may use one
/// file at once; every write applies to the file as it is on disk then.
class VELKOR_API TIniFile {
public:
    /// Only remembers the path (relative paths against the current folder); the
    /// disk is not touched until the first read or write. A name holding a NUL
    /// character throws EIniFileException (ieRefused).
    explicit TIniFile(const QString& AFileName);
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;
    virtual ~TIniFile();

    /// The name given to the constructor.
    QString FileName() const;
    /// The file's absolute path, resolved when the object was made.
    QString FilePath() const;

    /// The stored value, or ADefault when the file, section or key is absent.
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    /// The stored value read as an integer (decimal or hexadecimal), or Default.
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    /// The stored value read as a Boolean (see TextToBool), or Default.
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    /// The stored value, or nothing when the file, section or key is absent.
    std::optional<QString> ReadValue(const QString& Section, const QString& Ident) const;
    /// The names of the section's keys that hold a value, in file order; none
    /// when the section is absent.
    QStringList ReadSection(const QString& Section) const;
    /// The sections' names, in file order, each once, as first spelled.
    QStringList ReadSections() const;
    /// Whether the file has the section, even an empty one.
    bool SectionExists(const QString& Section) const;
    /// Whether the key holds a value: ReadValue gives one.
    bool ValueExists(const QString& Section, const QString& Ident) const;

    /// Writes the key at once, creating the file, section or key when missing,
    /// and the file's folders (mode 0700) when they are missing.
    /// Throws EIniFileException.
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    /// Stores BoolText(Value). Throws EIniFileException.
    void WriteBool(const QString& Section, const QString& Ident, bool Value);
    /// Deletes the key at once: every line of that name in the section, so
    /// that no later duplicate shows through, a line holding the name without
    /// `=` included. Comments and every other line are kept. Nothing happens,
    /// and the file is not rewritten, when the section or key is absent.
    /// Throws EIniFileException.
    void DeleteKey(const QString& Section, const QString& Ident);
    /// Deletes the section at once: its header and every line up to the next
    /// header, comments and blank lines included, and every later section of
    /// the same name. Nothing happens, and the file is not rewritten, when
    /// there is no such section; a file that cannot be read is refused.
    /// Throws EIniFileException.
    void EraseSection(const QString& Section);

    /// Why a write of this section, key and value could never be read back as
    /// written, in any file (a line break, `=` in the key, ...); an empty text
    /// when it can.
    static QString Refusal(const QString& Section, const QString& Ident, const QString& Value);

    /// The standard per-user place for a settings file of this application:
    /// QStandardPaths::AppConfigLocation, then AFileName.
    static QString StandardPath(const QString& AFileName);
    /// The standard per-user place for a state file of this application
    /// (window and view state, kept out of the settings): `$XDG_STATE_HOME`
    /// (`~/.local/state` when unset or relative), the organization's and
    /// application's names as QStandardPaths adds them, then AFileName.
    static QString StandardStatePath(const QString& AFileName);

    /// How a Boolean is stored: "1" or "0".
    static QString BoolText(bool AValue);
    /// A stored text as a Boolean: any integer other than 0, and "true", "yes"
    /// and "on" are true; 0, "false", "no" and "off" are false, in any letter
    /// case; anything else gives ADefault.
    static bool TextToBool(const QString& AText, bool ADefault);

    /// Applies the writes and deletions in order as one atomic replacement of
    /// the file: either all of them reach the disk or none does. Throws
    /// EIniFileException.
    /// @param AWrites the writes, applied in this order.
    void WriteBatch(const std::vector<TIniWrite>& AWrites);

    /// Reads between BeginReads and EndReads check the file on disk once, not
    /// each time: for reading many keys at once. Calls nest.
    void BeginReads();
    /// Ends what BeginReads began.
    void EndReads();

    /// Whether the reads give what the file holds, or defaults because it
    /// could not be read or decoded. Brought up to date by every read.
    TIniStatus Status() const;

    /// Sets the system files read beneath this one: administrators' INI files,
    /// most important first (the order of `$XDG_CONFIG_DIRS`); an empty list
    /// means this file alone. A key reads as this file gives it, else as the
    /// most important system file that has it. In system files only,
    /// `[Section][$i]` locks a section and `Key[$i]=value` one key: the
    /// files are applied from the least important up, then this one, and a
    /// lock freezes the key as the files up to the locking one give it.
    /// A write of a locked key throws EIniFileException (ieLocked); the user's
    /// lines of a locked key stay, and EraseSection still removes them. The
    /// listings see every file, each name once in any ASCII letter case, in
    /// no fixed order. Missing or unreadable system files give nothing, and
    /// so does one that is this very file (a link to it, say), or that leads
    /// to its place: its marks are the user's. System files are never written,
    /// created or locked. A name holding a NUL character throws
    /// EIniFileException (ieRefused), and nothing changes.
    void SetSystemFiles(const QStringList& AFiles);
    /// The list given to SetSystemFiles.
    QStringList SystemFiles() const;
    /// The standard system places for a settings file of this application: the
    /// folders of `$XDG_CONFIG_DIRS` (`/etc/xdg` when it is empty or unset;
    /// empty and relative entries ignored) with the application's part of
    /// QStandardPaths::AppConfigLocation, in order, other than the writable
    /// one, each followed by AFileName.
    static QStringList StandardSystemPaths(const QString& AFileName);
    /// Whether a system file locks the key.
    bool IsLocked(const QString& Section, const QString& Ident) const;

    /// How long a write waits for another process's write to finish (default 10 s).
    int LockTimeout() const;
    /// Sets LockTimeout(), in milliseconds.
    void SetLockTimeout(int AMilliseconds);

private:
    // Everything else lives behind this pointer, so that the object's size
    // and layout never change within a major version.
    friend class velkor::ini::TIniFilePrivate;
    std::unique_ptr<velkor::ini::TIniFilePrivate> FPrivate;
};
