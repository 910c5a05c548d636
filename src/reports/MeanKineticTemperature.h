#pragma once

#include "data/MeasurementLimits.h"
#include "data/RecordList.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

constexpr double GasConstant = 8.314462618; // J/(mol·K)

// The exponential weights of the mean kinetic temperature for one activation
// energy. Factors are taken relative to a reference temperature, the
// highest one weighed, so a long cold log cannot drive them toward the
// smallest doubles.
class TKineticScale
{
public:
    TKineticScale(int activationEnergy, int referenceTenths);

    double factor(int tenths) const;
    // In °C, from the factors weighed by `weights` seconds in all (> 0).
    double celsius(double weightedFactors, qint64 weights) const;

private:
    double activationTemperature_; // K
    double reference_;             // 1 / K
};

// The mean kinetic temperature of the shown rows' temperatures, gathered
// record by record. Every row weighs its own recording interval, the last row
// of a record and of the log included: a row stands for the interval it
// opens, and a pause between records counts for nothing. The time spent at
// each temperature is summed exactly, so the exponential is taken once per
// temperature that occurs, not once per record.
class TKineticTemperature
{
public:
    explicit TKineticTemperature(int activationEnergy = DefaultActivationEnergy);

    // The next record, whose rows last `seconds` together.
    void add(const TCompactRecord& record, qint64 seconds)
    {
        if (!(record.intervalAndChannels & ChannelTemperature))
            return;
        const int tenths = record.temperature;
        secondsAt_[size_t(tenths - std::numeric_limits<qint16>::min())] += seconds;
        lowest_ = std::min(lowest_, tenths);
        highest_ = std::max(highest_, tenths);
    }

    // In °C; empty when no row carries a temperature.
    std::optional<double> value() const;

    // The lowest and the highest temperature weighed, in tenths; none without one.
    struct TRange {
        int lowest;
        int highest;
    };
    std::optional<TRange> range() const;

private:
    int activationEnergy_;
    std::vector<qint64> secondsAt_; // seconds per temperature in tenths, from the lowest qint16
    int lowest_ = std::numeric_limits<int>::max();
    int highest_ = std::numeric_limits<int>::min();
};

// The days the highest mean kinetic temperature of any run of consecutive
// calendar days was reached over, and that temperature in °C.
struct TKineticWindow {
    double celsius = 0.0;
    qint64 firstDay = 0; // day numbers of the timestamps (time / SecondsPerDay)
    qint64 lastDay = 0;
};

// Gathers the same weights day by day, each row on the day of its moment, to
// find the warmest window of a given number of consecutive days: sums per
// day, then the sum of each window. The weight of each temperature is taken
// once, from a table over the rows' range.
class TKineticDays
{
public:
    // `temperatures` the range of the rows' temperatures; `firstDay` and
    // `lastDay` the days of the earliest and the latest row.
    TKineticDays(int activationEnergy, const TKineticTemperature::TRange& temperatures, qint64 firstDay,
                 qint64 lastDay);

    // The next record: its first row at `time`, its rows `interval` seconds apart.
    void add(const TCompactRecord& record, qint64 time, int interval);

    // The warmest window of `days` days within the rows' days; none when
    // they span fewer days or no row in them carries a temperature.
    std::optional<TKineticWindow> warmestWindow(int days) const;

private:
    struct Day {
        double weightedFactors = 0.0;
        qint64 seconds = 0;
    };
    TKineticScale scale_;
    int lowest_;
    std::vector<double> factors_; // by temperature in tenths, from lowest_
    qint64 firstDay_;
    std::vector<Day> days_;
};
