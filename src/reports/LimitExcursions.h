#pragma once

#include "data/MeasurementLimits.h"
#include "data/RecordList.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <array>
#include <vector>

// A critical level of a channel, in tenths; an upper one is crossed by values
// strictly above it, a lower one by values strictly below.
struct TLimit {
    TChannelBit channel = ChannelTemperature;
    int tenths = 0;
    bool upper = true;
};

// The levels the excursions count against, in the order TMax, TMin, RHMax,
// RHMin, PMax, PMin.
constexpr size_t ExcursionLimitCount = 6;
std::array<TLimit, ExcursionLimitCount> ExcursionLimits(const TUserLimits& limits);

// The limit as the lines and the excursion list name it: "выше 36,9 *С", "ниже 84,0 кПа".
QString LimitText(const TLimit& limit, const QLocale& locale);

// One excursion: from its first row's moment to the end of the time its last
// row covers, the time its rows cover (a break in the record within it
// counts for nothing) and the farthest value reached, in tenths.
struct TExcursion {
    qint64 start = 0;
    qint64 end = 0;
    qint64 seconds = 0;
    int extremeTenths = 0;
};

// The most excursions listed per limit: a log swinging around a level every
// row would otherwise list hundreds of thousands. The totals count them all.
constexpr size_t ExcursionListLimit = 10000;

// Time spent beyond a limit, how often it was crossed and each crossing: the
// rows beyond it weigh their recording interval each (the last row of the
// log too), and every run of rows beyond it is one excursion. A row without
// the channel neither starts nor ends one.
struct TExcursions {
    qint64 seconds = 0;
    qint64 count = 0;
    std::vector<TExcursion> listed; // the first ExcursionListLimit, in order
};

// Follows one limit along the shown records in order, each standing for its
// repeated rows, so that one pass over the records serves every limit.
class TExcursionTracker
{
public:
    explicit TExcursionTracker(const TLimit& limit) : limit_(limit) {}

    // The next record: its first row at `time`, its rows `interval` seconds apart.
    void add(const TCompactRecord& record, qint64 time, int interval)
    {
        const std::optional<int> value = record.value(limit_.channel);
        if (!value)
            return;
        if (!isBeyond(*value)) {
            open_ = false;
            return;
        }
        const qint64 seconds = qint64(record.repeatCount) * interval;
        excursions_.seconds += seconds;
        if (!open_) {
            open_ = true;
            ++excursions_.count;
            listing_ = excursions_.listed.size() < ExcursionListLimit;
            if (listing_)
                excursions_.listed.push_back({time, time, 0, *value});
        }
        if (!listing_)
            return;
        TExcursion& current = excursions_.listed.back();
        current.end = time + seconds;
        current.seconds += seconds;
        current.extremeTenths =
            limit_.upper ? std::max(current.extremeTenths, *value) : std::min(current.extremeTenths, *value);
    }

    const TExcursions& excursions() const { return excursions_; }

private:
    bool isBeyond(int tenths) const { return limit_.upper ? tenths > limit_.tenths : tenths < limit_.tenths; }

    TLimit limit_;
    TExcursions excursions_;
    bool open_ = false;    // the last row with the channel was beyond
    bool listing_ = false; // the open excursion is listed
};
