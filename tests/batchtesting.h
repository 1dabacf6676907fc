#pragma once

#include "batch/batchdecodewindow.h"

#include <QAbstractItemView>
#include <QTest>

// What the batch window tests share; kept out of the support library, which links no widgets.
namespace DecoderCodes {

// Runs the event loop until the window's reading or decoding has ended; false after a minute.
inline bool finishes(BatchDecodeWindow& form)
{
    return QTest::qWaitFor([&form] { return !form.isRunning(); }, 60000);
}

// A cell's text as a table view shows it.
inline QString cellText(const QAbstractItemView* view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

} // namespace DecoderCodes
