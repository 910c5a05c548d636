#include "QStringPrinting.h"

#include "data/Instrument.h"

#include <gtest/gtest.h>

// A notice that differs is shown as its words.
inline void PrintTo(const TVerificationNotice& notice, std::ostream* out)
{
    *out << notice.text.toStdString() << (notice.expired ? " (expired)" : "");
}

namespace {

const TInstrument Fridge{QStringLiteral("С-ВЮМ/12-01-2026/512"), QDate(2026, 2, 2), QDate(2027, 2, 1),
                         QStringLiteral("ФБУ «Тест-С.-Петербург»"), QStringLiteral("Склад 1, холодильник 2")};

} // namespace

TEST(InstrumentTest, TheLineWarnsFromThirtyDaysBeforeTheLastDayAndSaysWhenItExpired)
{
    struct Case {
        QDate today;
        std::optional<TVerificationNotice> notice;
    };
    const QString holds = QStringLiteral("Поверка прибора № С-ВЮМ/12-01-2026/512 действительна до 01.02.2027");
    const QString expired = QStringLiteral("Поверка прибора № С-ВЮМ/12-01-2026/512 истекла 01.02.2027");
    const Case cases[] = {
        {QDate(2026, 12, 1), std::nullopt},
        {QDate(2027, 1, 1), std::nullopt}, // 31 days before
        {QDate(2027, 1, 2), TVerificationNotice{holds, false}},
        {QDate(2027, 2, 1), TVerificationNotice{holds, false}}, // its last day holds
        {QDate(2027, 2, 2), TVerificationNotice{expired, true}},
        {QDate(2030, 1, 1), TVerificationNotice{expired, true}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(VerificationNotice(Fridge, test.today), test.notice) << test.today.toString().toStdString();
}

TEST(InstrumentTest, AReportSaysSoOnlyWhenItsLastRowIsOfADayAfterTheLastValidOne)
{
    EXPECT_EQ(RecordsAfterVerificationText(Fridge, QDate(2027, 2, 1)), QString());
    EXPECT_EQ(RecordsAfterVerificationText(Fridge, QDate(2027, 2, 2)),
              QStringLiteral("Записи после окончания срока поверки (действительна до 01.02.2027)"));
}

TEST(InstrumentTest, WhatCannotBeKeptIsRefusedWithItsReason)
{
    TInstrument noCertificate = Fridge;
    noCertificate.certificate = QStringLiteral("  ");
    TInstrument endsBefore = Fridge;
    endsBefore.validUntil = QDate(2026, 2, 1);
    TInstrument sameDay = Fridge;
    sameDay.validUntil = sameDay.verifiedOn;
    EXPECT_EQ(InstrumentProblem(Fridge), QString());
    EXPECT_EQ(InstrumentProblem(sameDay), QString());
    EXPECT_EQ(InstrumentProblem(noCertificate), QStringLiteral("Укажите номер свидетельства о поверке"));
    EXPECT_EQ(InstrumentProblem(endsBefore),
              QStringLiteral("Поверка не может быть действительна до 01.02.2026: это раньше даты поверки 02.02.2026"));
}

TEST(InstrumentTest, TheReportsLinesAndTheTrailsChangeNameEachLine)
{
    const QList<TInstrumentLine> lines = InstrumentLines(Fridge);
    QStringList captions;
    for (const TInstrumentLine& line : lines)
        captions << line.caption;
    EXPECT_EQ(captions, (QStringList{"Место установки", "Свидетельство о поверке", "Дата поверки",
                                     "Действительна до", "Лаборатория"}));
    EXPECT_EQ(lines[3].text, QStringLiteral("01.02.2027"));
    EXPECT_EQ(lines[3].date, QDate(2027, 2, 1));
    EXPECT_FALSE(lines[0].date.isValid());

    EXPECT_EQ(InstrumentChangeText(std::nullopt, Fridge),
              QStringLiteral("Место установки: — → Склад 1, холодильник 2; "
                             "Свидетельство о поверке: — → С-ВЮМ/12-01-2026/512; Дата поверки: — → 02.02.2026; "
                             "Действительна до: — → 01.02.2027; Лаборатория: — → ФБУ «Тест-С.-Петербург»"));
    TInstrument moved = Fridge;
    moved.place = QStringLiteral("Склад 2");
    moved.validUntil = QDate(2027, 3, 1);
    EXPECT_EQ(InstrumentChangeText(Fridge, moved),
              QStringLiteral("Место установки: Склад 1, холодильник 2 → Склад 2; "
                             "Действительна до: 01.02.2027 → 01.03.2027"));
    EXPECT_EQ(InstrumentChangeText(Fridge, Fridge), QString());
}
