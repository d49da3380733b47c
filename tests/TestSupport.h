#pragma once
// Small helpers shared by the tests: a scratch folder and whole-file access.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QString>
#include <gtest/gtest.h>

inline QByteArray ReadBytes(const QString& APath) {
    QFile F(APath);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

inline void WriteBytes(const QString& APath, const QByteArray& ABytes) {
    QFile F(APath);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(F.write(ABytes), ABytes.size());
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
