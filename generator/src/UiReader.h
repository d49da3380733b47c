#pragma once
// Reads a Designer form (.ui) into a tree of its widgets with the properties
// a settings class needs: no more of the format than that.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace velkor::gen {

struct TUiWidget {
    QString Class;
    QString Name;
    // Each property as its value element gives it: QString, int, double,
    // bool, QDate, QTime, QDateTime or QStringList.
    QHash<QString, QVariant> Properties;
    QStringList Items;                // a combo box's items' texts
    std::vector<TUiWidget> Children;  // the widgets it holds, through layouts too
};

struct TUiForm {
    TUiWidget Root;
    QHash<QString, QString> Extends;  // custom widget class: the class it extends
    // Each property of a marked widget (one with iniKey) whose value does not
    // read, such as a number that is not finite or does not fit an int:
    // "control "X" of class Y: why".
    QStringList Faults;

    TUiForm() = default;
    TUiForm(TUiForm&&) = default;
    TUiForm& operator=(TUiForm&&) = default;
    TUiForm(const TUiForm&) = delete;  // a deep copy would recurse on the nesting
    TUiForm& operator=(const TUiForm&) = delete;
    ~TUiForm();  // takes the tree apart without recursion, however deep it is
};

// The form in AFileName, read without recursion on its nesting; nothing, with the reason in AError, when it cannot
// be read.
std::optional<TUiForm> ReadUiForm(const QString& AFileName, QString& AError);

}  // namespace velkor::gen
