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
};

// The form in AFileName; nothing, with the reason in AError, when it cannot
// be read.
std::optional<TUiForm> ReadUiForm(const QString& AFileName, QString& AError);

}  // namespace velkor::gen
