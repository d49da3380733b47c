#pragma once
/// @file
/// The control kinds the library binds to, and the run-time kind test.
#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>

using TWinControl = QWidget;
using TEdit = QLineEdit;
using TCheckBox = QCheckBox;

namespace velkor {

/// The control as a T when it is a T or derived from one, else nullptr.
template <class T>
T* AsKind(TWinControl* ACtrl) {
    return qobject_cast<T*>(ACtrl);
}

template <class T>
bool IsKind(TWinControl* ACtrl) {
    return AsKind<T>(ACtrl) != nullptr;
}

}  // namespace velkor
