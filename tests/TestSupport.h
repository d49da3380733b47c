#pragma once
// Small helpers shared by the tests: a scratch folder and whole-file access.
#include <QByteArray>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include <velkor/IniFiles.h>

inline QByteArray ReadBytes(const QString& APath) {
    QFile F(APath);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

inline void WriteBytes(const QString& APath, const QByteArray& ABytes) {
    QFile F(APath);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(F.write(ABytes), ABytes.size());
}

// Runs AWrite, which must throw an EIniFileException of kind AKind whose
// message starts with "Unable to write to <AFile>", and must leave AFile as it
// was: byte for byte where it is a regular file of a readable size, else its
// size and time. Gives the exception for further checks.
inline std::optional<EIniFileException> ExpectIniError(const std::function<void()>& AWrite, TIniError AKind,
                                                       const QString& AFile) {
    const QFileInfo Info(AFile);
    const bool Compare = Info.isFile() && Info.size() <= (1 << 24);
    const QByteArray Before = Compare ? ReadBytes(AFile) : QByteArray();
    const qint64 Size = Info.size();
    const QDateTime Time = Info.lastModified();
    std::optional<EIniFileException> Caught;
    try {
        AWrite();
        ADD_FAILURE() << "the write to " << AFile.toStdString() << " succeeded";
    } catch (const EIniFileException& E) {
        Caught = E;
        EXPECT_TRUE(E.Message().startsWith("Unable to write to " + AFile)) << E.what();
        EXPECT_EQ(E.Kind(), AKind) << E.what();
    }
    const QFileInfo After(AFile);
    if (Compare)
        EXPECT_EQ(ReadBytes(AFile), Before) << AFile.toStdString();
    else
        EXPECT_TRUE(After.size() == Size && After.lastModified() == Time) << AFile.toStdString();
    return Caught;
}

class ScratchFolder : public ::testing::Test {
protected:
    QString Path(const QString& AName) const { return FDir.filePath(AName); }
    QString Folder() const { return FDir.path(); }
    QTemporaryDir FDir;
};

// gtest prints QStrings as UTF-8.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& AText, std::ostream* AOut) { *AOut << '"' << AText.toStdString() << '"'; }
inline void PrintTo(const QByteArray& ABytes, std::ostream* AOut) { *AOut << '"' << ABytes.toStdString() << '"'; }
QT_END_NAMESPACE
