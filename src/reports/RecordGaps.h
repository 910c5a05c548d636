#pragma once

#include "data/RecordPause.h"

#include <QtGlobal>

#include <optional>

// A break in the record: from the end of the time the row before it covers
// to the moment of the row after it.
struct TRecordGap {
    qint64 start = 0;
    qint64 end = 0;

    qint64 seconds() const { return end - start; }
};

// The breaks between neighbouring rows farther apart than their interval,
// where the chart breaks its curves; a clock set back is no break in time.
struct TRecordGaps {
    qint64 count = 0;
    qint64 seconds = 0;
    std::optional<TRecordGap> longest; // the first of the longest
};

// Follows the shown records in order; rows of one record are one interval
// apart, so only the step from one record to the next can be a break.
class TGapTracker
{
public:
    // The next record: `rows` rows from `time` on, `interval` seconds apart.
    void add(qint64 time, int interval, int rows)
    {
        if (last_ && time > last_->time && IsRecordPause(last_->time, last_->interval, time, interval)) {
            const TRecordGap gap{last_->time + last_->interval, time};
            ++gaps_.count;
            gaps_.seconds += gap.seconds();
            if (!gaps_.longest || gap.seconds() > gaps_.longest->seconds())
                gaps_.longest = gap;
        }
        last_ = Row{time + qint64(rows - 1) * interval, interval};
    }

    const TRecordGaps& gaps() const { return gaps_; }

private:
    struct Row {
        qint64 time;
        int interval;
    };
    std::optional<Row> last_; // the last row so far
    TRecordGaps gaps_;
};
