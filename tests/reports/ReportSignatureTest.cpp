#include "QStringPrinting.h"

#include "reports/ReportSignature.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QDateTime momentAtOffset(int offsetSeconds)
{
    return QDateTime(QDate(2026, 12, 12), QTime(14, 5, 9), QTimeZone(offsetSeconds));
}

TEST(ReportSignature, TheBlockNamesSignerMeaningAndMomentWithItsUtcOffset)
{
    struct Case {
        const char* name;
        TReportSignature signature;
        QString expected;
    };
    const Case cases[] = {
        {"east of Greenwich",
         {"ivan", "Иван Петров", "Проверил", "", momentAtOffset(3 * 3600)},
         "Подписано электронно: Иван Петров (ivan), Проверил, 12.12.2026 14:05:09 +03:00"},
        {"west, half an hour",
         {"maria", "Мария Сидорова", "Утвердил", "", momentAtOffset(-(3 * 3600 + 1800))},
         "Подписано электронно: Мария Сидорова (maria), Утвердил, 12.12.2026 14:05:09 -03:30"},
        {"UTC, a comment below",
         {"ivan", "Иван Петров", "Проверил", "Замечаний нет", momentAtOffset(0)},
         "Подписано электронно: Иван Петров (ivan), Проверил, 12.12.2026 14:05:09 +00:00\nЗамечаний нет"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportSignatureText(c.signature), c.expected);
    }
}

TEST(ReportSignature, TheTrailNamesMeaningSignerFileDigestAndComment)
{
    const TReportSignature signature{"ivan", "Иван Петров", "Утвердил", "в архив", momentAtOffset(3 * 3600)};
    EXPECT_EQ(ReportSignatureDetail(signature, "pdf /data/report.pdf", "ab12"),
              QStringLiteral("Утвердил: Иван Петров (ivan), pdf /data/report.pdf, SHA-256 ab12, комментарий «в архив»"));
    TReportSignature silent = signature;
    silent.comment.clear();
    EXPECT_EQ(ReportSignatureDetail(silent, "pdf /data/report.pdf", "ab12"),
              QStringLiteral("Утвердил: Иван Петров (ivan), pdf /data/report.pdf, SHA-256 ab12"));
    EXPECT_EQ(SignatureRefusalDetail("ivan", "Проверил", "pdf /data/report.pdf", "Пароль не подошёл"),
              QStringLiteral("Проверил: ivan, pdf /data/report.pdf: Пароль не подошёл"));
}

TEST(ReportSignature, MeaningsAreCheckedThenApproved)
{
    EXPECT_EQ(SignatureMeanings(), QStringList({"Проверил", "Утвердил"}));
}

} // namespace
