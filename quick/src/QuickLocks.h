#pragma once
// What a lock from a system file does to a bound Qt Quick item: it is held
// disabled while the key is locked, whatever the page does to its enabled
// meanwhile, and given back the page's own enabled (its value or binding)
// when the lock ends.
class QObject;

namespace velkor::quick {

void HoldLocked(QObject* AControl);
void LetGoLocked(QObject* AControl);

}  // namespace velkor::quick
