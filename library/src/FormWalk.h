#pragma once
// The walk of a Designer form's widgets for their marks: the one walker of
// the kinds, told how a widget's children and marks are found.
#include <QList>
#include <vector>

#include <velkor/Controls.h>

#include "MarkWalk.h"

class QObject;

namespace velkor {

// The objects a walk of the form visits under AParent, in the order a user
// sees them: a tab widget's, stacked widget's or tool box's pages in index
// order first, then its other children.
QList<QObject*> FormChildren(QObject* AParent);

// Every marked widget and button group below AForm, each with its section
// (empty: the set's own), in the order a user sees them.
std::vector<kinds::TMarkedNode<QObject*>> MarkedControls(TWinControl* AForm);

}  // namespace velkor
