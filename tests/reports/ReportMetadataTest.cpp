#include "reports/ReportMetadata.h"

#include "EnvironmentChange.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// The information dictionary as Qt's PDF writer ends it, its creation date in local time with the offset.
QByteArray infoWithDate(const QByteArray& date)
{
    return "<<\n/Producer (Qt)\n/CreationDate (" + date + ")\n>>\nendobj\n";
}

// A report made where the clock runs at a zone's offset: the PDF's own
// creation date takes the moment the XMP states, in the writer's form and
// length, so that no offset in the file moves.
TEST(ReportMetadataTest, TheCreationDateTakesTheMetadatasMomentInTheWritersForm)
{
    const auto zoneRestored = qScopeGuard([] { ::tzset(); });
    struct Case {
        const char* zone;
        QByteArray written; // as the writer wrote it a moment before
        QByteArray stamped;
        const char* xmpDate;
    };
    const QDateTime made = QDateTime(QDate(2026, 12, 12), QTime(13, 34, 3), Qt::UTC);
    const Case cases[] = {
        {"UTC", "D:20261212133402Z", "D:20261212133403Z", "2026-12-12T13:34:03Z"},
        {"Europe/Moscow", "D:20261212163402+03'00'", "D:20261212163403+03'00'", "2026-12-12T16:34:03+03:00"},
        {"America/St_Johns", "D:20261212100402-03'30'", "D:20261212100403-03'30'", "2026-12-12T10:04:03-03:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const EnvironmentChange zone("TZ", c.zone);
        ::tzset();
        QByteArray pdf = infoWithDate(c.written);
        EXPECT_TRUE(StampCreationDate(pdf, made));
        EXPECT_EQ(pdf, infoWithDate(c.stamped));
        EXPECT_TRUE(ReportXmpMetadata(QStringLiteral("Отчёт"), {}, made)
                        .contains(QByteArray("xmp:CreateDate=\"") + c.xmpDate + '"'));
    }

    // Written in another offset, as across a clock change: left as it is.
    const EnvironmentChange zone("TZ", "Europe/Moscow");
    ::tzset();
    QByteArray changed = infoWithDate("D:20261212133402Z");
    EXPECT_FALSE(StampCreationDate(changed, made));
    EXPECT_EQ(changed, infoWithDate("D:20261212133402Z"));
    QByteArray none = "<< /Producer (Qt) >>";
    EXPECT_FALSE(StampCreationDate(none, made));
}

} // namespace
