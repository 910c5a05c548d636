#include "reports/Statistics.h"

#include "data/CellFormatter.h"
#include "data/MeasurementStore.h"
#include "data/Timestamp.h"
#include "reports/MeanKineticTemperature.h"
#include "text/FormatLocale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

struct ChannelAccumulator {
    qint64 sumTenths = 0;
    qint64 rows = 0;
    int maximum = 0;
    int minimum = 0;

    void add(int tenths, int count)
    {
        if (rows == 0) {
            maximum = tenths;
            minimum = tenths;
        } else {
            maximum = std::max(maximum, tenths);
            minimum = std::min(minimum, tenths);
        }
        sumTenths += qint64(tenths) * count;
        rows += count;
    }

    TChannelStatistics result() const
    {
        if (rows == 0)
            return {};
        return TChannelStatistics{maximum / 10.0, double(sumTenths) / 10.0 / double(rows), minimum / 10.0, rows,
                                  sumTenths};
    }
};

// From a thousand up a value keeps four significant digits, no tenth.
constexpr qint64 FourDigitTenths = 10000;

// Rounds numerator / denominator to an integer, half away from zero; the
// denominator is positive.
qint64 roundedQuotient(qint64 numerator, qint64 denominator)
{
    const qint64 magnitude = (2 * std::abs(numerator) + denominator) / (2 * denominator);
    return numerator < 0 ? -magnitude : magnitude;
}

} // namespace

QString ActivationEnergyText(int joulesPerMole, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(joulesPerMole / 1000.0, 'f', 3);
}

TStatistics ComputeStatistics(const TMeasurementStore& store)
{
    TStatistics statistics;
    statistics.rowCount = store.DataRowCount();
    if (statistics.rowCount == 0)
        return statistics;
    statistics.firstTime = store.rowValues(0).time;
    statistics.lastTime = store.rowValues(statistics.rowCount - 1).time;

    std::array<ChannelAccumulator, 3> accumulators;
    const TRecordList& records = store.records();
    for (qsizetype i = 0; i < records.size(); ++i) {
        const TCompactRecord record = records.at(i);
        const int mask = record.intervalAndChannels;
        if (mask & ChannelTemperature)
            accumulators[0].add(record.temperature, record.repeatCount);
        if (mask & ChannelHumidity)
            accumulators[1].add(record.humidity, record.repeatCount);
        if (mask & ChannelPressure)
            accumulators[2].add(record.pressure, record.repeatCount);
    }
    for (size_t channel = 0; channel < accumulators.size(); ++channel)
        statistics.channels[channel] = accumulators[channel].result();
    return statistics;
}

qint64 StatisticValueTenths(double value)
{
    if (std::abs(value) * 10.0 >= double(FourDigitTenths))
        return std::llround(value) * 10;
    return std::llround(value * 10.0);
}

qint64 StatisticMeanTenths(qint64 sumTenths, qint64 count)
{
    const qint64 tenths = roundedQuotient(sumTenths, count);
    if (std::abs(tenths) >= FourDigitTenths)
        return roundedQuotient(sumTenths, count * 10) * 10;
    return tenths;
}

QString StatisticValueText(double value, const QLocale& locale)
{
    return FixedTenthsText(StatisticValueTenths(value), locale);
}

QString StatisticMeanText(qint64 sumTenths, qint64 count, const QLocale& locale)
{
    return FixedTenthsText(StatisticMeanTenths(sumTenths, count), locale);
}

QStringList StatisticsCaptions()
{
    return {QStringLiteral("Начало измерений"),
            QStringLiteral("Конец измерений"),
            QStringLiteral("Количество измерений"),
            QStringLiteral("Максимальная темепература, *С"),
            QStringLiteral("Средняя темепература, *С"),
            QStringLiteral("Минимальная темепература, *С"),
            QStringLiteral("Максимальная влажность, %"),
            QStringLiteral("Средняя влажность,%"),
            QStringLiteral("Минимальная влажность, %"),
            QStringLiteral("Максимальное давление, кПа"),
            QStringLiteral("Среднее давление, кПа"),
            QStringLiteral("Минимальное давление, кПа")};
}

std::array<std::optional<qint64>, 9> StatisticsFigureTenths(const TStatistics& statistics)
{
    std::array<std::optional<qint64>, 9> figures;
    for (size_t slot = 0; slot < statistics.channels.size(); ++slot) {
        const TChannelStatistics& channel = statistics.channels[slot];
        if (channel.presentRows == 0)
            continue;
        figures[3 * slot] = StatisticValueTenths(*channel.maximum);
        figures[3 * slot + 1] = StatisticMeanTenths(channel.sumTenths, channel.presentRows);
        figures[3 * slot + 2] = StatisticValueTenths(*channel.minimum);
    }
    return figures;
}

QStringList StatisticsTexts(const TStatistics& statistics, const TCellFormatter& formatter)
{
    const auto momentText = [&formatter](const std::optional<qint64>& time) {
        return time ? formatter.timeText(*time) + u' ' + formatter.dateText(*time) : QString();
    };
    QStringList texts{momentText(statistics.firstTime), momentText(statistics.lastTime),
                      QString::number(statistics.rowCount)};
    for (const std::optional<qint64>& tenths : StatisticsFigureTenths(statistics))
        texts << (tenths ? FixedTenthsText(*tenths, formatter.locale()) : NoValueText);
    return texts;
}

QString LimitsChangeText(const TUserLimits& before, const TUserLimits& after, const QLocale& locale)
{
    struct Channel {
        const char* name;
        int TUserLimits::*min;
        int TUserLimits::*max;
        const char* unit;
    };
    static constexpr Channel Channels[] = {
        {"t", &TUserLimits::temperatureMin, &TUserLimits::temperatureMax, "°C"},
        {"RH", &TUserLimits::humidityMin, &TUserLimits::humidityMax, "%"},
        {"P", &TUserLimits::pressureMin, &TUserLimits::pressureMax, "кПа"},
    };
    const auto range = [&locale](const TUserLimits& limits, const Channel& channel) {
        return FixedTenthsText(limits.*channel.min, locale) + u'…' + FixedTenthsText(limits.*channel.max, locale);
    };
    QStringList changes;
    for (const Channel& channel : Channels) {
        if (before.*channel.min == after.*channel.min && before.*channel.max == after.*channel.max)
            continue;
        changes << QStringLiteral("%1: %2 → %3 %4")
                       .arg(QLatin1String(channel.name), range(before, channel), range(after, channel),
                            QString::fromUtf8(channel.unit));
    }
    if (before.activationEnergy != after.activationEnergy) {
        changes << QStringLiteral("Ea: %1 → %2 кДж/моль")
                       .arg(ActivationEnergyText(before.activationEnergy, locale),
                            ActivationEnergyText(after.activationEnergy, locale));
    }
    return changes.join(QStringLiteral("; "));
}

TMetrology ComputeMetrology(const TMeasurementStore& store, const TUserLimits& limits)
{
    const std::array<TLimit, ExcursionLimitCount> levels = ExcursionLimits(limits);
    std::vector<TExcursionTracker> trackers(levels.begin(), levels.end());
    TKineticTemperature kinetic(limits.activationEnergy);
    TGapTracker gaps;
    const TRecordList& records = store.records();
    qint64 earliest = std::numeric_limits<qint64>::max();
    qint64 latest = std::numeric_limits<qint64>::min();
    for (qsizetype i = 0; i < records.size(); ++i) {
        const TCompactRecord record = records.at(i);
        const qint64 time = records.baseTime(i);
        const int interval = IntervalSeconds(record.intervalAndChannels >> 4);
        for (TExcursionTracker& tracker : trackers)
            tracker.add(record, time, interval);
        kinetic.add(record, qint64(record.repeatCount) * interval);
        gaps.add(time, interval, record.repeatCount);
        earliest = std::min(earliest, time);
        latest = std::max(latest, time + qint64(record.repeatCount - 1) * interval);
    }
    TMetrology metrology{kinetic.value(), std::nullopt, {}, gaps.gaps()};
    for (size_t limit = 0; limit < trackers.size(); ++limit)
        metrology.excursions[limit] = trackers[limit].excursions();
    if (metrology.kineticTemperature && latest - earliest > qint64(KineticWindowDays) * SecondsPerDay) {
        TKineticDays days(limits.activationEnergy, *kinetic.range(), earliest / SecondsPerDay, latest / SecondsPerDay);
        for (qsizetype i = 0; i < records.size(); ++i) {
            const TCompactRecord record = records.at(i);
            days.add(record, records.baseTime(i), IntervalSeconds(record.intervalAndChannels >> 4));
        }
        metrology.warmestMonth = days.warmestWindow(KineticWindowDays);
    }
    return metrology;
}

QString SummaryFigureText(const TSummaryFigure& figure, const TCellFormatter& formatter)
{
    struct Text {
        const TCellFormatter& formatter;
        QString operator()(const QString& text) const { return text; }
        QString operator()(const TTenthsFigure& figure) const
        {
            return figure.tenths ? FixedTenthsText(*figure.tenths, formatter.locale()) : NoValueText;
        }
        QString operator()(const TCountFigure& figure) const { return QString::number(figure.count); }
        QString operator()(const TMomentFigure& figure) const
        {
            return figure.time ? formatter.timeText(*figure.time) + u' ' + formatter.dateText(*figure.time)
                               : NoValueText;
        }
        QString operator()(const TDayFigure& figure) const
        {
            return figure.day ? formatter.dateText(*figure.day * SecondsPerDay) : NoValueText;
        }
        QString operator()(const TDurationFigure& figure) const
        {
            return figure.seconds ? DurationText(*figure.seconds) : NoValueText;
        }
    };
    return std::visit(Text{formatter}, figure);
}

TMetrologyLines MetrologyLines(const TMetrology& metrology, const QLocale& locale, const TUserLimits& limits)
{
    const auto tenths = [](std::optional<double> value) {
        return TTenthsFigure{value ? std::optional(StatisticValueTenths(*value)) : std::nullopt};
    };
    const std::optional<TKineticWindow>& month = metrology.warmestMonth;
    TMetrologyLines lines;
    lines.kinetic = {
        {QStringLiteral("Средняя кинетическая температура, *С"), tenths(metrology.kineticTemperature)},
        {KineticMethodCaption, ActivationEnergyText(limits.activationEnergy, locale)},
        {QStringLiteral("Наибольшая СКТ за %1 дней подряд, *С").arg(KineticWindowDays),
         tenths(month ? std::optional(month->celsius) : std::nullopt)},
        {QStringLiteral("Первый из этих %1 дней").arg(KineticWindowDays),
         TDayFigure{month ? std::optional(month->firstDay) : std::nullopt}},
        {QStringLiteral("Последний из этих %1 дней").arg(KineticWindowDays),
         TDayFigure{month ? std::optional(month->lastDay) : std::nullopt}},
    };
    const std::array<TLimit, ExcursionLimitCount> levels = ExcursionLimits(limits);
    for (size_t limit = 0; limit < levels.size(); ++limit) {
        const QString level = LimitText(levels[limit], locale);
        const TExcursions& excursions = metrology.excursions[limit];
        lines.excursions.append({QStringLiteral("Время ") + level, TDurationFigure{excursions.seconds}});
        lines.excursions.append({QStringLiteral("Выходов ") + level, TCountFigure{excursions.count}});
    }
    const std::optional<TRecordGap>& longest = metrology.gaps.longest;
    lines.gaps = {
        {QStringLiteral("Перерывов в записи"), TCountFigure{metrology.gaps.count}},
        {QStringLiteral("Время перерывов"), TDurationFigure{metrology.gaps.seconds}},
        {QStringLiteral("Самый долгий перерыв"),
         TDurationFigure{longest ? std::optional(longest->seconds()) : std::nullopt}},
        {QStringLiteral("Начало самого долгого перерыва"),
         TMomentFigure{longest ? std::optional(longest->start) : std::nullopt}},
        {QStringLiteral("Конец самого долгого перерыва"),
         TMomentFigure{longest ? std::optional(longest->end) : std::nullopt}},
    };
    return lines;
}

std::vector<TListedExcursion> ListedExcursions(const TMetrology& metrology)
{
    std::vector<TListedExcursion> listed;
    for (size_t limit = 0; limit < metrology.excursions.size(); ++limit) {
        for (const TExcursion& excursion : metrology.excursions[limit].listed)
            listed.push_back({limit, excursion});
    }
    std::stable_sort(listed.begin(), listed.end(), [](const TListedExcursion& a, const TListedExcursion& b) {
        return a.excursion.start < b.excursion.start;
    });
    return listed;
}

qint64 UnlistedExcursions(const TMetrology& metrology)
{
    qint64 unlisted = 0;
    for (const TExcursions& excursions : metrology.excursions)
        unlisted += excursions.count - qint64(excursions.listed.size());
    return unlisted;
}

QStringList ExcursionColumnCaptions()
{
    return {QStringLiteral("Предел"), QStringLiteral("Начало"), QStringLiteral("Конец"),
            QStringLiteral("Длительность"), QStringLiteral("Экстремум")};
}

QStringList ExcursionColumnSamples()
{
    return {QStringLiteral("выше 106,7 кПа"), QStringLiteral("00:00:00 00.00.0000"),
            QStringLiteral("00:00:00 00.00.0000"), QStringLiteral("Длительность")};
}

QStringList ExcursionRowTexts(const TListedExcursion& listed, const TUserLimits& limits,
                              const TCellFormatter& formatter)
{
    const TExcursion& excursion = listed.excursion;
    return {LimitText(ExcursionLimits(limits)[listed.limit], formatter.locale()),
            SummaryFigureText(TMomentFigure{excursion.start}, formatter),
            SummaryFigureText(TMomentFigure{excursion.end}, formatter), DurationText(excursion.seconds),
            FixedTenthsText(excursion.extremeTenths, formatter.locale())};
}

QString UnlistedExcursionsText(const TMetrology& metrology)
{
    const qint64 unlisted = UnlistedExcursions(metrology);
    if (unlisted == 0)
        return {};
    const qint64 listed = qint64(ListedExcursions(metrology).size());
    return QStringLiteral("Показаны первые %1 выходов из %2").arg(listed).arg(listed + unlisted);
}

QStringList SummaryCaptions(const QList<TSummaryLine>& lines)
{
    QStringList captions;
    for (const TSummaryLine& line : lines)
        captions << line.caption;
    return captions;
}

QStringList SummaryTexts(const QList<TSummaryLine>& lines, const TCellFormatter& formatter)
{
    QStringList texts;
    for (const TSummaryLine& line : lines)
        texts << SummaryFigureText(line.figure, formatter);
    return texts;
}

QStringList MetrologyCaptions(const QLocale& locale, const TUserLimits& limits)
{
    return SummaryCaptions(MetrologyLines({}, locale, limits).all());
}

QStringList MetrologyTexts(const TMeasurementStore& store, const QLocale& locale, const TUserLimits& limits)
{
    return SummaryTexts(MetrologyLines(ComputeMetrology(store, limits), locale, limits).all(), TCellFormatter(locale));
}
