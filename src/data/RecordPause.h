#pragma once

#include <QtGlobal>

#include <algorithm>

// Whether a row at `later` (recorded every laterInterval seconds) follows one
// at `earlier` (every earlierInterval seconds) after a pause: farther apart
// than the interval of either (a pause, a logger switched off), or with the
// time running backwards (a clock set back). The chart breaks its curves
// there, and the reports count the forward ones as breaks in the record.
inline bool IsRecordPause(qint64 earlier, int earlierInterval, qint64 later, int laterInterval)
{
    const qint64 step = later - earlier;
    return step < 0 || step > std::max(earlierInterval, laterInterval);
}
