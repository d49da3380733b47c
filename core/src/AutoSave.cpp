#include "AutoSave.h"

#include <utility>

namespace velkor::core {

TAutoSave::TAutoSave(std::function<void()> ASave) : FSave(std::move(ASave)) {}

TAutoSave::~TAutoSave() = default;

void TAutoSave::SetEnabled(bool AEnabled) {
    FEnabled = AEnabled;
    if (!AEnabled) Cancel();
}

void TAutoSave::Changed() {
    if (!FEnabled) return;
    if (!FTimer) {
        FTimer = std::make_unique<QTimer>();
        FTimer->setSingleShot(true);
        FTimer->setInterval(csDelay);
        QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] { FSave(); });
    }
    // From the first change of a burst: a user who keeps typing still has
    // the file saved every csDelay.
    if (!FTimer->isActive()) FTimer->start();
}

void TAutoSave::Cancel() {
    if (FTimer) FTimer->stop();
}

}  // namespace velkor::core
