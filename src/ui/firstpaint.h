#pragma once

#include <functional>

class QWidget;

// Calls `work` once, from the event loop, right after a widget of `window` has painted for the
// first time: for work that must not hold up the window's first appearance.
void afterFirstPaint(QWidget* window, std::function<void()> work);
