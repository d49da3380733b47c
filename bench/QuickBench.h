#pragma once
// A Qt Quick settings page of 100 controls, bound by SettingsForm against Qt's
// own QML settings (Qt.labs.settings), opened and closed after one change.
void RegisterQuickBenchmarks();
