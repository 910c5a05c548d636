#pragma once

#include "reports/LimitExcursions.h"
#include "reports/MeanKineticTemperature.h"
#include "reports/RecordGaps.h"

#include <QLocale>
#include <QStringList>

#include <array>
#include <optional>
#include <variant>
#include <vector>

class TCellFormatter;
class TMeasurementStore;

// Maximum, average and minimum of one channel over the rows that carry it;
// all empty when no row does. Values in the channel's unit (tenths / 10).
struct TChannelStatistics {
    std::optional<double> maximum;
    std::optional<double> average;
    std::optional<double> minimum;
    qint64 presentRows = 0;
    qint64 sumTenths = 0; // the exact sum the average comes from
};

// The summary the statistics window and the spreadsheet report show: first
// and last row time, the row count and the three channels in the order
// temperature, humidity, pressure.
struct TStatistics {
    qint64 rowCount = 0;
    std::optional<qint64> firstTime;
    std::optional<qint64> lastTime;
    std::array<TChannelStatistics, 3> channels;
};

// One pass over the store's records, each weighted by the rows it stands for;
// the row table is never expanded. Sums are kept exactly in whole tenths, so
// a full log memory loses nothing to rounding.
TStatistics ComputeStatistics(const TMeasurementStore& store);

// A statistic value as the window shows it, in whole tenths: rounded once,
// half away from zero, to one decimal, or to four significant digits from
// 1000 up (101.325 -> 1013, 23.46 -> 235, 1234.56 -> 12350).
qint64 StatisticValueTenths(double value);
// The same for a mean given exactly as a sum of tenths over a count of rows
// (count > 0): no binary fraction comes between the sum and the shown tenth.
qint64 StatisticMeanTenths(qint64 sumTenths, qint64 count);

// Those tenths as the window writes them: fixed-point with one decimal and
// the locale's separator (101.325 -> "101,3", 5 -> "5,0", 1234.56 -> "1235,0").
QString StatisticValueText(double value, const QLocale& locale);
QString StatisticMeanText(qint64 sumTenths, qint64 count, const QLocale& locale);

// Shown for a channel that no row carries.
inline const QString NoValueText = QStringLiteral("—");

// The twelve row captions, as the statistics window and the report head them.
QStringList StatisticsCaptions();

// The nine channel figures in window order, maximum, average and minimum of
// each channel, in whole tenths rounded as shown; none for a channel no row carries.
std::array<std::optional<qint64>, 9> StatisticsFigureTenths(const TStatistics& statistics);

// The twelve value texts in window order: start, end, count, then the nine
// channel figures. With no rows the times are empty.
QStringList StatisticsTexts(const TStatistics& statistics, const TCellFormatter& formatter);

// What the shown rows did against the limits and the activation energy in
// use: the mean kinetic temperature (empty without a temperature) and, for
// rows spanning more than 30 days, the warmest 30 consecutive days of it;
// the excursions beyond each limit, in the order of ExcursionLimits(); and
// the breaks in the record. One pass over the records for all of them, a
// second one for the warmest days.
struct TMetrology {
    std::optional<double> kineticTemperature;
    std::optional<TKineticWindow> warmestMonth;
    std::array<TExcursions, ExcursionLimitCount> excursions;
    TRecordGaps gaps;
};
TMetrology ComputeMetrology(const TMeasurementStore& store, const TUserLimits& limits = {});

// The days of the warmest run of days, and how long rows must span to have one.
constexpr int KineticWindowDays = 30;

// A figure of a summary line by its kind, so that the spreadsheet writes it
// as a cell to compute with, and the window and the PDF as text. An empty
// optional is a figure the rows do not give ("—").
struct TTenthsFigure {
    std::optional<qint64> tenths;
};
struct TCountFigure {
    qint64 count = 0;
};
struct TMomentFigure {
    std::optional<qint64> time;
};
struct TDayFigure {
    std::optional<qint64> day; // time / SecondsPerDay
};
struct TDurationFigure {
    std::optional<qint64> seconds;
};
using TSummaryFigure = std::variant<QString, TTenthsFigure, TCountFigure, TMomentFigure, TDayFigure, TDurationFigure>;

struct TSummaryLine {
    QString caption;
    TSummaryFigure figure;
};

// A figure as the window writes it: tenths with one decimal, a moment as
// "чч:мм:сс дд.мм.гггг", a day as the date, a duration as "ч:мм:сс".
QString SummaryFigureText(const TSummaryFigure& figure, const TCellFormatter& formatter);
// The lines' captions, and their figures as text.
QStringList SummaryCaptions(const QList<TSummaryLine>& lines);
QStringList SummaryTexts(const QList<TSummaryLine>& lines, const TCellFormatter& formatter);

// The lines below the twelve, in three groups: the mean kinetic
// temperature with how it was computed and its warmest 30 days; for each
// limit the time beyond it and the number of excursions ("Время выше 36,9
// *С", "Выходов выше 36,9 *С"); the breaks in the record.
struct TMetrologyLines {
    QList<TSummaryLine> kinetic;
    QList<TSummaryLine> excursions;
    QList<TSummaryLine> gaps;

    QList<TSummaryLine> all() const { return kinetic + excursions + gaps; }
};
TMetrologyLines MetrologyLines(const TMetrology& metrology, const QLocale& locale, const TUserLimits& limits = {});

// How the mean kinetic temperature was computed, the line below it: every
// row weighed by the time it covers, with the activation energy in kJ/mol
// ("83,144").
inline const QString KineticMethodCaption = QStringLiteral("Взвешена по времени строк; Ea, кДж/моль");
QString ActivationEnergyText(int joulesPerMole, const QLocale& locale);

// Every listed excursion with its limit's place in ExcursionLimits(), in the
// order they began (and the limits' order for those beginning together).
struct TListedExcursion {
    size_t limit = 0;
    TExcursion excursion;
};
std::vector<TListedExcursion> ListedExcursions(const TMetrology& metrology);
// How many excursions went unlisted beyond ExcursionListLimit per limit.
qint64 UnlistedExcursions(const TMetrology& metrology);

// The excursion list's heading and columns, and one row of it as text.
inline const QString ExcursionListTitle = QStringLiteral("Выходы за пределы");
QStringList ExcursionColumnCaptions();
// The widest text each column but the last holds, which the columns are sized by.
QStringList ExcursionColumnSamples();
QStringList ExcursionRowTexts(const TListedExcursion& listed, const TUserLimits& limits,
                              const TCellFormatter& formatter);
// Said below the list when it is not whole: "Показаны первые 60000 выходов из 61234"; empty when whole.
QString UnlistedExcursionsText(const TMetrology& metrology);

// The captions and the texts of the lines below the twelve, as the window
// and the PDF show them.
QStringList MetrologyCaptions(const QLocale& locale, const TUserLimits& limits = {});
QStringList MetrologyTexts(const TMeasurementStore& store, const QLocale& locale, const TUserLimits& limits = {});

// What a change of the limits moved, each channel whose limits differ as
// "t: 2,0…8,0 → 2,0…6,0 °C", and the activation energy as "Ea: 83,144 →
// 60,000 кДж/моль", joined by "; "; empty when nothing differs.
QString LimitsChangeText(const TUserLimits& before, const TUserLimits& after, const QLocale& locale);
