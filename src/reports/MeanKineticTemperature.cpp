#include "reports/MeanKineticTemperature.h"

#include "data/Timestamp.h"

#include <cmath>

namespace {

constexpr double KelvinOffset = 273.15;
constexpr size_t TemperatureCount = size_t(std::numeric_limits<quint16>::max()) + 1;

double kelvin(int tenths)
{
    return tenths / 10.0 + KelvinOffset;
}

} // namespace

TKineticScale::TKineticScale(int activationEnergy, int referenceTenths)
    : activationTemperature_(activationEnergy / GasConstant)
    , reference_(1.0 / kelvin(referenceTenths))
{
}

double TKineticScale::factor(int tenths) const
{
    return std::exp(-activationTemperature_ * (1.0 / kelvin(tenths) - reference_));
}

double TKineticScale::celsius(double weightedFactors, qint64 weights) const
{
    const double logMean = std::log(weightedFactors / double(weights)) - activationTemperature_ * reference_;
    return activationTemperature_ / -logMean - KelvinOffset;
}

TKineticTemperature::TKineticTemperature(int activationEnergy)
    : activationEnergy_(activationEnergy)
    , secondsAt_(TemperatureCount, 0)
{
}

std::optional<TKineticTemperature::TRange> TKineticTemperature::range() const
{
    if (highest_ < lowest_)
        return std::nullopt;
    return TRange{lowest_, highest_};
}

std::optional<double> TKineticTemperature::value() const
{
    if (!range())
        return std::nullopt;
    const TKineticScale scale(activationEnergy_, highest_);
    double weightedFactors = 0.0;
    qint64 weights = 0;
    for (int tenths = lowest_; tenths <= highest_; ++tenths) {
        const qint64 seconds = secondsAt_[size_t(tenths - std::numeric_limits<qint16>::min())];
        if (seconds == 0)
            continue;
        weightedFactors += double(seconds) * scale.factor(tenths);
        weights += seconds;
    }
    return scale.celsius(weightedFactors, weights);
}

TKineticDays::TKineticDays(int activationEnergy, const TKineticTemperature::TRange& temperatures, qint64 firstDay,
                           qint64 lastDay)
    : scale_(activationEnergy, temperatures.highest)
    , lowest_(temperatures.lowest)
    , factors_(size_t(temperatures.highest - temperatures.lowest + 1))
    , firstDay_(firstDay)
    , days_(size_t(std::max<qint64>(lastDay - firstDay + 1, 0)))
{
    for (size_t index = 0; index < factors_.size(); ++index)
        factors_[index] = scale_.factor(lowest_ + int(index));
}

void TKineticDays::add(const TCompactRecord& record, qint64 time, int interval)
{
    if (!(record.intervalAndChannels & ChannelTemperature))
        return;
    const double factor = factors_[size_t(record.temperature - lowest_)];
    // The record's rows split at midnights: each day takes the rows whose moments fall on it.
    for (int row = 0; row < record.repeatCount;) {
        const qint64 moment = time + qint64(row) * interval;
        const qint64 day = moment / SecondsPerDay;
        const qint64 untilMidnight = (day + 1) * SecondsPerDay - moment;
        const int rows = int(std::min<qint64>(record.repeatCount - row, (untilMidnight + interval - 1) / interval));
        const qint64 index = day - firstDay_;
        if (index >= 0 && index < qint64(days_.size())) {
            Day& sums = days_[size_t(index)];
            const qint64 seconds = qint64(rows) * interval;
            sums.weightedFactors += double(seconds) * factor;
            sums.seconds += seconds;
        }
        row += rows;
    }
}

std::optional<TKineticWindow> TKineticDays::warmestWindow(int days) const
{
    if (days <= 0 || qint64(days_.size()) < days)
        return std::nullopt;
    // Each window summed afresh: a running sum would carry the rounding of
    // warm days into the sums of cold ones after them. A full log memory
    // spans a few thousand days.
    std::optional<TKineticWindow> warmest;
    for (size_t first = 0; first + size_t(days) <= days_.size(); ++first) {
        double weightedFactors = 0.0;
        qint64 seconds = 0;
        for (size_t day = first; day < first + size_t(days); ++day) {
            weightedFactors += days_[day].weightedFactors;
            seconds += days_[day].seconds;
        }
        if (seconds == 0)
            continue;
        const double celsius = scale_.celsius(weightedFactors, seconds);
        if (!warmest || celsius > warmest->celsius)
            warmest = TKineticWindow{celsius, firstDay_ + qint64(first), firstDay_ + qint64(first) + days - 1};
    }
    return warmest;
}
