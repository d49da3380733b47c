#pragma once
// Saving as the user goes: a change arms a short timer, and every change made
// before it runs out is saved in one write. Shared by the front ends, so that
// a widget dialog and a Qt Quick page save on the same terms.
#include <QTimer>
#include <functional>
#include <memory>

namespace velkor::core {

class TAutoSave {
public:
    // How long after a change the save comes: changes closer together than
    // this are saved together.
    static constexpr int csDelay = 300;

    // ASave is called when the timer runs out, never from within Changed.
    explicit TAutoSave(std::function<void()> ASave);
    TAutoSave(const TAutoSave&) = delete;
    TAutoSave& operator=(const TAutoSave&) = delete;
    ~TAutoSave();

    bool Enabled() const { return FEnabled; }
    // Switched off, a change waiting to be saved is dropped from the timer:
    // the controls still show it, and hasChanged still tells it.
    void SetEnabled(bool AEnabled);
    // The user changed a value: saved shortly, unless switched off.
    void Changed();
    // A change waits for the timer.
    bool Pending() const { return FTimer && FTimer->isActive(); }
    // The change waiting was saved by other means.
    void Cancel();

private:
    std::function<void()> FSave;
    std::unique_ptr<QTimer> FTimer;  // made when first needed
    bool FEnabled = false;
};

}  // namespace velkor::core
