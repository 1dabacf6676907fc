#pragma once

class QWidget;

// A frame in the highlight colour around a control while it has the keyboard focus. The style's
// own hint on a drop-down list is a faint line that is hard to find on the green pages.
void markKeyboardFocus(QWidget* control);
