/*
 * Checks TitleClockText on one fixed UTC instant in four locales. Each text must have the expected
 * date start and time, and no zone name in any of three spellings.
 */
#include "core/Clock.h"

#include <QTimeZone>

#include <gtest/gtest.h>

// The title clock shows date, weekday and time with seconds as each locale writes them, never the zone.
TEST(TitleClock, LeavesTheZoneOut)
{
    // The instant is given in UTC so the expected strings do not depend on the test machine's
    // zone.
    const QDateTime at(QDate(2026, 12, 13), QTime(22, 50, 24), QTimeZone::utc());
    struct Case
    {
        const char* locale;
        const char16_t* starts;
        const char16_t* time;
    };
    // en_US shows 22:50 as 10:50:24. The C locale's expected start is empty, so only its time and
    // the absence of a zone are checked.
    const Case cases[] = {
        {"zh_CN", u"2026/12/13(星期日) ", u"22:50:24"},
        {"en_US", u"12/13/26(Sunday) ", u"10:50:24"},
        {"de_DE", u"13.12.26(Sonntag) ", u"22:50:24"},
        {"C", u"", u"22:50:24"},
    };
    for (const Case& c : cases) {
        const QString text = TitleClockText(QLocale(QString::fromLatin1(c.locale)), at);
        EXPECT_TRUE(text.startsWith(QString::fromUtf16(c.starts))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf16(c.time))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("UTC"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("GMT"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("协调世界时"))) << text.toStdString();
    }
}
