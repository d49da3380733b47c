#pragma once
// Window and view state bound by the `iniState` mark or BindState: the
// marks of a form, found and checked with the form's other marks, then
// bound once the whole form binds.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

class TVelkor;

namespace velkor {

namespace kinds {
class TMarkCheck;
}

struct TStateMark {
    QPointer<QWidget> Widget;
    QString Name;
};

// AForm and its descendants marked `iniState`; an empty or repeated name, a
// name the set has bound already, or a widget that keeps no state is a
// problem recorded in ACheck.
std::vector<TStateMark> FindStateMarks(const TVelkor& ASet, QWidget* AForm, kinds::TMarkCheck& ACheck);
// Binds the marks found, as BindState does.
void BindStateMarks(TVelkor& ASet, const std::vector<TStateMark>& AMarks);

}  // namespace velkor
