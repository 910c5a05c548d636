#include "reports/Statistics.h"

#include "data/CellFormatter.h"
#include "data/DataTestSupport.h"
#include "data/MeasurementStore.h"
#include "data/Timestamp.h"
#include "text/FormatLocale.h"

#include <cmath>
#include <vector>

namespace {

const qint64 Start = TimestampSeconds(2024, 5, 1, 9, 0, 0);

// Interval codes: 2 = 5 s, 5 = 60 s, 6 = 300 s, 9 = 3600 s.
constexpr int Code5s = 2;
constexpr int Code60s = 5;
constexpr int Code300s = 6;
constexpr int Code3600s = 9;
constexpr int AllChannelsMask = 7;
constexpr int NoTemperature = 6;
constexpr int NoPressure = 3;

struct Rows {
    int repeatCount;
    int intervalCode;
    qint16 temperature;
    quint16 humidity = 500;
    int mask = AllChannelsMask;
    quint16 pressure = 1013;
};

// The time beyond a limit and the number of excursions a case expects.
struct ExcursionTotals {
    qint64 seconds;
    qint64 count;
};

class MetrologyStatisticsTest : public RussianLocaleTest
{
protected:
    // Consecutive records, each starting where the previous one's rows end.
    void load(const std::vector<Rows>& fields)
    {
        std::vector<TLogRecord> records;
        qint64 time = Start;
        for (const Rows& rows : fields) {
            records.push_back(MakeLogRecord(rows.repeatCount, rows.intervalCode << 4 | rows.mask, time,
                                            rows.temperature, rows.humidity, rows.pressure));
            time += qint64(rows.repeatCount) * IntervalSeconds(rows.intervalCode);
        }
        store_.showRecords(ListOf(records));
    }

    // Records at the given moments, so that breaks may lie between them.
    void loadAt(const std::vector<std::pair<qint64, Rows>>& fields)
    {
        std::vector<TLogRecord> records;
        for (const auto& [time, rows] : fields) {
            records.push_back(MakeLogRecord(rows.repeatCount, rows.intervalCode << 4 | rows.mask, time,
                                            rows.temperature, rows.humidity, rows.pressure));
        }
        store_.showRecords(ListOf(records));
    }

    TMeasurementStore store_;
};

// The mean kinetic temperature of seconds spent at each temperature, worked
// out here from its definition, in °C.
double kineticOf(const std::vector<std::pair<double, double>>& secondsAtCelsius, double activationEnergy)
{
    double weighted = 0.0;
    double seconds = 0.0;
    for (const auto& [duration, celsius] : secondsAtCelsius) {
        weighted += duration * std::exp(-activationEnergy / GasConstant / (celsius + 273.15));
        seconds += duration;
    }
    return activationEnergy / GasConstant / -std::log(weighted / seconds) - 273.15;
}

TEST_F(MetrologyStatisticsTest, MeanKineticTemperatureOfHandComputedCases)
{
    struct Case {
        const char* name;
        std::vector<Rows> rows;
        double expected;
    };
    const Case cases[] = {
        {"a constant temperature gives itself", {{7, Code5s, 235}, {3, Code60s, 235}}, 23.5},
        // 10000 K / -ln((e^(-10000/293.15) + e^(-10000/303.15)) / 2) - 273.15
        {"one hour each at 20 and 30 degrees", {{1, Code3600s, 200}, {1, Code3600s, 300}}, 26.26},
        // The same hours, made of rows of other lengths: 12 x 300 s is one hour too.
        {"durations come from interval and repeats", {{12, Code300s, 300}, {60, Code60s, 200}}, 26.26},
        // (3 e^(-10000/293.15) + e^(-10000/303.15)) / 4
        {"three hours at 20, one at 30", {{3, Code3600s, 200}, {1, Code3600s, 300}}, 23.64},
        {"rows without a temperature weigh nothing",
         {{1, Code3600s, 200}, {5, Code3600s, 900, 500, NoTemperature}, {1, Code3600s, 300}},
         26.26},
        // (2 e^(-10000/268.15) + e^(-10000/298.15) + e^(-10000/313.15)) / 4: the warm hours dominate
        {"frost and heat", {{2, Code3600s, -50}, {1, Code3600s, 250}, {1, Code3600s, 400}}, 28.70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.rows);
        const std::optional<double> kinetic = ComputeMetrology(store_).kineticTemperature;
        ASSERT_TRUE(kinetic);
        EXPECT_NEAR(*kinetic, c.expected, 0.005);
    }
}

TEST_F(MetrologyStatisticsTest, TheActivationEnergyInUseWeighsTheTemperatures)
{
    load({{3, Code3600s, 200}, {1, Code3600s, 300}});
    struct Case {
        int activationEnergy;
        double expected;
    };
    const Case cases[] = {
        {DefaultActivationEnergy, 23.64},
        {60000, kineticOf({{3 * 3600, 20.0}, {3600, 30.0}}, 60000)}, // a lower energy weighs the heat less
        {150000, kineticOf({{3 * 3600, 20.0}, {3600, 30.0}}, 150000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activationEnergy);
        TUserLimits limits;
        limits.activationEnergy = c.activationEnergy;
        const std::optional<double> kinetic = ComputeMetrology(store_, limits).kineticTemperature;
        ASSERT_TRUE(kinetic);
        EXPECT_NEAR(*kinetic, c.expected, 0.005);
    }
    EXPECT_LT(kineticOf({{3 * 3600, 20.0}, {3600, 30.0}}, 60000), 23.5);
}

TEST_F(MetrologyStatisticsTest, NoTemperatureGivesNoMeanKineticTemperature)
{
    load({});
    EXPECT_FALSE(ComputeMetrology(store_).kineticTemperature);
    load({{4, Code5s, 0, 500, NoTemperature}});
    EXPECT_FALSE(ComputeMetrology(store_).kineticTemperature);
}

TEST_F(MetrologyStatisticsTest, ExcursionsCountRunsAndTimeBeyondEachLimit)
{
    // Indexes into ExcursionLimits().
    constexpr size_t tMax = 0; // above 36.9
    constexpr size_t tMin = 1; // below 12.3
    constexpr size_t rhMax = 2; // above 67.4
    struct Case {
        const char* name;
        std::vector<Rows> rows;
        size_t limit;
        ExcursionTotals expected;
    };
    const Case cases[] = {
        {"two crossings, the level itself is not beyond",
         {{2, Code5s, 300}, {3, Code5s, 370}, {1, Code60s, 369}, {1, Code60s, 400}, {4, Code5s, 200}},
         tMax,
         {15 + 60, 2}},
        {"consecutive records beyond make one run",
         {{2, Code5s, 380}, {1, Code60s, 390}, {1, Code5s, 300}, {2, Code300s, 371}, {1, Code5s, 100}},
         tMax,
         {10 + 60 + 600, 2}},
        {"a log that starts beyond", {{5, Code60s, 500}, {3, Code5s, 250}}, tMax, {300, 1}},
        {"a log that ends beyond, its last row counted", {{3, Code5s, 250}, {4, Code60s, 370}}, tMax, {240, 1}},
        {"below a lower limit, strictly", {{1, Code5s, 122}, {1, Code5s, 123}, {2, Code60s, -40}}, tMin, {125, 2}},
        {"a row without the channel neither ends a run nor counts",
         {{1, Code5s, 380}, {1, Code5s, 0, 500, NoTemperature}, {1, Code5s, 380}},
         tMax,
         {10, 1}},
        {"humidity, every row beyond", {{3, Code3600s, 200, 900}}, rhMax, {3 * 3600, 1}},
        {"never beyond", {{100, Code5s, 250}}, tMax, {0, 0}},
        {"no rows", {}, tMin, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.rows);
        const TExcursions found = ComputeMetrology(store_).excursions[c.limit];
        EXPECT_EQ(found.seconds, c.expected.seconds);
        EXPECT_EQ(found.count, c.expected.count);
    }
}

// The excursions beyond a level of the given channel and side, found by the
// level rather than by its place among the others; none when no such level is counted.
std::optional<TExcursions> excursionsBeyond(const TMetrology& metrology, TChannelBit channel, bool upper)
{
    const auto levels = ExcursionLimits({});
    for (size_t index = 0; index < levels.size(); ++index) {
        if (levels[index].channel == channel && levels[index].upper == upper)
            return metrology.excursions[index];
    }
    return std::nullopt;
}

TEST_F(MetrologyStatisticsTest, PressureExcursionsCountAgainstThePressureLevels)
{
    // Against the constants: above 106.7 kPa, below 84.0 kPa.
    struct Case {
        const char* name;
        std::vector<Rows> rows;
        ExcursionTotals above;
        ExcursionTotals below;
    };
    const Case cases[] = {
        {"above, twice", {{2, Code5s, 200, 500, AllChannelsMask, 1070}, {1, Code60s, 200, 500, AllChannelsMask, 1013},
                          {3, Code60s, 200, 500, AllChannelsMask, 1100}},
         {10 + 180, 2}, {0, 0}},
        {"below, in one run across records",
         {{1, Code60s, 200, 500, AllChannelsMask, 839}, {2, Code300s, 200, 500, AllChannelsMask, 700}},
         {0, 0}, {60 + 600, 1}},
        {"exactly on the levels is not beyond",
         {{4, Code5s, 200, 500, AllChannelsMask, 1067}, {4, Code5s, 200, 500, AllChannelsMask, 840}},
         {0, 0}, {0, 0}},
        // The pressure field of a record without the channel is no reading.
        {"a log without pressure", {{5, Code60s, 200, 500, NoPressure, 1200}, {5, Code60s, 200, 500, NoPressure, 500}},
         {0, 0}, {0, 0}},
        {"a row without pressure neither ends a run nor counts",
         {{1, Code5s, 200, 500, AllChannelsMask, 1100}, {1, Code5s, 200, 500, NoPressure, 1100},
          {1, Code5s, 200, 500, AllChannelsMask, 1100}},
         {10, 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.rows);
        const TMetrology metrology = ComputeMetrology(store_);
        const std::optional<TExcursions> above = excursionsBeyond(metrology, ChannelPressure, true);
        const std::optional<TExcursions> below = excursionsBeyond(metrology, ChannelPressure, false);
        ASSERT_TRUE(above && below);
        EXPECT_EQ(above->seconds, c.above.seconds);
        EXPECT_EQ(above->count, c.above.count);
        EXPECT_EQ(below->seconds, c.below.seconds);
        EXPECT_EQ(below->count, c.below.count);
    }
}

// 10:00 two rows within; 10:02 three rows above 36.9; 10:05 a row without a
// temperature; 10:06 a row at 39.5; a break until 11:00; two rows at 37.5;
// 11:02 back within; 11:03 one row at 40.0, the last of the log.
TEST_F(MetrologyStatisticsTest, EachExcursionIsListedThroughBreaksAndRowsWithoutTheChannel)
{
    const qint64 at10 = TimestampSeconds(2024, 5, 1, 10, 0, 0);
    const qint64 at11 = TimestampSeconds(2024, 5, 1, 11, 0, 0);
    loadAt({{at10, {2, Code60s, 250}},
            {at10 + 120, {3, Code60s, 380}},
            {at10 + 300, {1, Code60s, 0, 500, NoTemperature}},
            {at10 + 360, {1, Code60s, 395}},
            {at11, {2, Code60s, 375}},
            {at11 + 120, {1, Code60s, 200}},
            {at11 + 180, {1, Code60s, 400}}});
    const TMetrology metrology = ComputeMetrology(store_);
    const TExcursions& above = metrology.excursions[0];
    EXPECT_EQ(above.count, 2);
    EXPECT_EQ(above.seconds, 3 * 60 + 60 + 2 * 60 + 60);
    ASSERT_EQ(above.listed.size(), 2u);
    const TExcursion first = above.listed[0];
    EXPECT_EQ(first.start, at10 + 120);
    EXPECT_EQ(first.end, at11 + 120); // the end of the time its last row covers
    EXPECT_EQ(first.seconds, 6 * 60); // the break counts for nothing
    EXPECT_EQ(first.extremeTenths, 395);
    const TExcursion second = above.listed[1];
    EXPECT_EQ(second.start, at11 + 180);
    EXPECT_EQ(second.end, at11 + 240);
    EXPECT_EQ(second.seconds, 60);
    EXPECT_EQ(second.extremeTenths, 400);
    for (size_t limit = 1; limit < ExcursionLimitCount; ++limit)
        EXPECT_TRUE(metrology.excursions[limit].listed.empty()) << limit;

    const std::vector<TListedExcursion> listed = ListedExcursions(metrology);
    ASSERT_EQ(listed.size(), 2u);
    const TCellFormatter formatter(store_.loadLocale());
    EXPECT_EQ(ExcursionRowTexts(listed[0], {}, formatter),
              (QStringList{QStringLiteral("выше 36,9 *С"), QStringLiteral("10:02:00 01.05.2024"),
                           QStringLiteral("11:02:00 01.05.2024"), QStringLiteral("0:06:00"), QStringLiteral("39,5")}));
    EXPECT_TRUE(UnlistedExcursionsText(metrology).isEmpty());

    // The break from the end of the 10:06 row's minute to 11:00.
    EXPECT_EQ(metrology.gaps.count, 1);
    EXPECT_EQ(metrology.gaps.seconds, 53 * 60);
    ASSERT_TRUE(metrology.gaps.longest);
    EXPECT_EQ(metrology.gaps.longest->start, at10 + 420);
    EXPECT_EQ(metrology.gaps.longest->end, at11);
}

TEST_F(MetrologyStatisticsTest, ALowerLimitListsTheLowestValueReached)
{
    load({{1, Code60s, 130}, {2, Code60s, 100}, {1, Code60s, -45}, {1, Code60s, 110}, {1, Code60s, 200}});
    const TMetrology metrology = ComputeMetrology(store_);
    const TExcursions& below = metrology.excursions[1];
    ASSERT_EQ(below.listed.size(), 1u);
    EXPECT_EQ(below.listed[0].extremeTenths, -45);
    EXPECT_EQ(below.listed[0].seconds, 4 * 60);
}

TEST_F(MetrologyStatisticsTest, BreaksAreStepsLongerThanTheIntervalsForward)
{
    const qint64 at = TimestampSeconds(2024, 5, 1, 10, 0, 0);
    struct Case {
        const char* name;
        std::vector<std::pair<qint64, Rows>> records;
        TRecordGaps expected;
    };
    const Case cases[] = {
        {"one interval on is no break", {{at, {3, Code60s, 200}}, {at + 180, {2, Code60s, 200}}}, {0, 0, {}}},
        {"the longer interval of the two is no break",
         {{at, {1, Code5s, 200}}, {at + 60, {1, Code60s, 200}}},
         {0, 0, {}}},
        {"a clock set back is no break in time", {{at, {3, Code60s, 200}}, {at - 3600, {2, Code60s, 200}}}, {0, 0, {}}},
        {"two breaks, the second the longest",
         {{at, {2, Code60s, 200}}, {at + 600, {1, Code60s, 200}}, {at + 7200, {1, Code60s, 200}}},
         {2, (600 - 120) + (7200 - 660), TRecordGap{at + 660, at + 7200}}},
        {"of two equal breaks the first is named",
         {{at, {1, Code60s, 200}}, {at + 600, {1, Code60s, 200}}, {at + 1200, {1, Code60s, 200}}},
         {2, 2 * 540, TRecordGap{at + 60, at + 600}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadAt(c.records);
        const TRecordGaps gaps = ComputeMetrology(store_).gaps;
        EXPECT_EQ(gaps.count, c.expected.count);
        EXPECT_EQ(gaps.seconds, c.expected.seconds);
        ASSERT_EQ(gaps.longest.has_value(), c.expected.longest.has_value());
        if (gaps.longest) {
            EXPECT_EQ(gaps.longest->start, c.expected.longest->start);
            EXPECT_EQ(gaps.longest->end, c.expected.longest->end);
        }
    }
}

// 45 days of hourly rows: five at 10 °C, thirty at 5 °C, ten at 12 °C. The
// warmest 30 days are the last 30, with all ten warm days.
TEST_F(MetrologyStatisticsTest, ThePeriodsWarmestThirtyDaysAreFoundWithTheirDates)
{
    const qint64 firstDay = TimestampSeconds(2024, 3, 1, 0, 0, 0);
    std::vector<std::pair<qint64, Rows>> days;
    for (int day = 0; day < 45; ++day) {
        const qint16 tenths = day < 5 ? 100 : day < 35 ? 50 : 120;
        days.push_back({firstDay + day * SecondsPerDay, {24, Code3600s, tenths}});
    }
    for (const int activationEnergy : {DefaultActivationEnergy, 60000}) {
        SCOPED_TRACE(activationEnergy);
        TUserLimits limits;
        limits.activationEnergy = activationEnergy;
        loadAt(days);
        const TMetrology metrology = ComputeMetrology(store_, limits);
        ASSERT_TRUE(metrology.warmestMonth);
        EXPECT_EQ(metrology.warmestMonth->firstDay, (firstDay + 15 * SecondsPerDay) / SecondsPerDay);
        EXPECT_EQ(metrology.warmestMonth->lastDay, (firstDay + 44 * SecondsPerDay) / SecondsPerDay);
        EXPECT_NEAR(metrology.warmestMonth->celsius,
                    kineticOf({{20 * SecondsPerDay, 5.0}, {10 * SecondsPerDay, 12.0}}, activationEnergy), 0.001);

        const TCellFormatter formatter(store_.loadLocale());
        const QList<TSummaryLine> kinetic = MetrologyLines(metrology, formatter.locale(), limits).kinetic;
        EXPECT_EQ(SummaryFigureText(kinetic[3].figure, formatter), QStringLiteral("16.03.2024"));
        EXPECT_EQ(SummaryFigureText(kinetic[4].figure, formatter), QStringLiteral("14.04.2024"));
    }

    // Rows from the first to the last exactly thirty days apart are no longer period.
    days.resize(30);
    days.push_back({firstDay + 30 * SecondsPerDay, {1, Code3600s, 50}});
    loadAt(days);
    EXPECT_FALSE(ComputeMetrology(store_).warmestMonth);
}

TEST_F(MetrologyStatisticsTest, AnEndlessSwingListsTheFirstExcursionsAndCountsThemAll)
{
    std::vector<Rows> rows;
    const size_t swings = ExcursionListLimit + 5;
    for (size_t swing = 0; swing < swings; ++swing) {
        rows.push_back({1, Code5s, 380});
        rows.push_back({1, Code5s, 200});
    }
    load(rows);
    const TMetrology metrology = ComputeMetrology(store_);
    EXPECT_EQ(metrology.excursions[0].count, qint64(swings));
    EXPECT_EQ(metrology.excursions[0].seconds, qint64(swings) * 5);
    EXPECT_EQ(metrology.excursions[0].listed.size(), ExcursionListLimit);
    EXPECT_EQ(UnlistedExcursionsText(metrology),
              QStringLiteral("Показаны первые %1 выходов из %2").arg(ExcursionListLimit).arg(swings));
}

TEST(DurationTextTest, HoursAreUnboundedMinutesAndSecondsTwoDigits)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "0:00:00"}, {5, "0:00:05"}, {3661, "1:01:01"}, {86399, "23:59:59"}, {125 * 3600 + 180, "125:03:00"}};
    for (const auto& [seconds, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DurationText(seconds), QString::fromUtf8(text));
    }
}

TEST_F(MetrologyStatisticsTest, LinesNameTheChartLimitsAndShowTheirFigures)
{
    const QStringList captions{QStringLiteral("Средняя кинетическая температура, *С"),
                               QStringLiteral("Взвешена по времени строк; Ea, кДж/моль"),
                               QStringLiteral("Наибольшая СКТ за 30 дней подряд, *С"),
                               QStringLiteral("Первый из этих 30 дней"),
                               QStringLiteral("Последний из этих 30 дней"),
                               QStringLiteral("Время выше 36,9 *С"),  QStringLiteral("Выходов выше 36,9 *С"),
                               QStringLiteral("Время ниже 12,3 *С"),  QStringLiteral("Выходов ниже 12,3 *С"),
                               QStringLiteral("Время выше 67,4 %"),   QStringLiteral("Выходов выше 67,4 %"),
                               QStringLiteral("Время ниже 21,6 %"),   QStringLiteral("Выходов ниже 21,6 %"),
                               QStringLiteral("Время выше 106,7 кПа"), QStringLiteral("Выходов выше 106,7 кПа"),
                               QStringLiteral("Время ниже 84,0 кПа"),  QStringLiteral("Выходов ниже 84,0 кПа"),
                               QStringLiteral("Перерывов в записи"),
                               QStringLiteral("Время перерывов"),
                               QStringLiteral("Самый долгий перерыв"),
                               QStringLiteral("Начало самого долгого перерыва"),
                               QStringLiteral("Конец самого долгого перерыва")};
    EXPECT_EQ(MetrologyCaptions(QLocale(QLocale::Russian, QLocale::Russia)), captions);

    // An hour at 20 °C, an hour at 30 °C and two minutes at 38 °C; then a
    // break of an hour and a minute at 20 °C.
    loadAt({{Start, {1, Code3600s, 200, 100, AllChannelsMask, 800}},
            {Start + 3600, {1, Code3600s, 300, 700}},
            {Start + 7200, {2, Code60s, 380, 700}},
            {Start + 3 * 3600 + 120, {1, Code60s, 200}}});
    const QStringList texts = MetrologyTexts(store_, store_.loadLocale());
    const QStringList expected{QStringLiteral("26,6"), // two minutes at 38 lift the 26.26 of the hours
                               QStringLiteral("83,144"),
                               NoValueText, NoValueText, NoValueText,
                               QStringLiteral("0:02:00"), QStringLiteral("1"),
                               QStringLiteral("0:00:00"), QStringLiteral("0"),
                               QStringLiteral("1:02:00"), QStringLiteral("1"),
                               QStringLiteral("1:00:00"), QStringLiteral("1"),
                               QStringLiteral("0:00:00"), QStringLiteral("0"),
                               QStringLiteral("1:00:00"), QStringLiteral("1"),
                               QStringLiteral("1"), QStringLiteral("1:00:00"), QStringLiteral("1:00:00"),
                               QStringLiteral("11:02:00 01.05.2024"), QStringLiteral("12:02:00 01.05.2024")};
    EXPECT_EQ(texts, expected);

    load({});
    const QStringList none = MetrologyTexts(store_, store_.loadLocale());
    EXPECT_EQ(none.first(), NoValueText);
    EXPECT_EQ(none.last(), NoValueText);
}

} // namespace
