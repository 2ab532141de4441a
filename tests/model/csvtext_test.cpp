/*
 * Checks the sales export from single values up to a whole file. csvAmount formats minor units,
 * csvField guards and quotes text with the help of the number test isFloatingPointLiteral, and
 * csvText joins the rows under a fixed header with CRLF line ends. Most expected texts are written
 * out by hand; the times are compared with Qt's own formatting, and the finished file is read back
 * by Python's csv module as an independent parser.
 */
#include "model/csvtext.h"

#include "support/currentlocale.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <random>

namespace {

// The order of these 13 names is the order of the fields in each row, so a new column changes the
// expected rows in the tests below as well.
const QString headerLine = u"id,occurred_at,received_at,app,provider,kind,environment,amount,currency,"
                           "amount_base,base_currency,country,product\r\n"_qs;

// A base row that tests copy and alter. The occurrence time is given in Berlin with 987 ms, so the
// expected 12:05:09Z proves both the conversion to UTC and the cut of the fraction. Country and
// product stay unset.
ExportRow row() {
    ExportRow r;
    r.id = u"a1b2"_qs;
    r.occurredAt = QDateTime(QDate(2025, 6, 10), QTime(14, 5, 9, 987), QTimeZone("Europe/Berlin"));
    r.receivedAt = QDateTime(QDate(2025, 6, 10), QTime(12, 5, 10), Qt::UTC);
    r.app = u"Kite"_qs;
    r.provider = u"Stripe"_qs;
    r.kind = u"refund"_qs;
    r.environment = u"production"_qs;
    r.amount = {-995, u"USD"_qs};
    r.baseAmount = {-917, u"EUR"_qs};
    return r;
}

TEST(CSVText, EmptyAndOneRow) {
    EXPECT_EQ(csvText({}), headerLine);
    // Fractions of a second are dropped and the time is written in UTC; no country or product leaves two
    // empty fields.
    EXPECT_EQ(csvText({row()}), headerLine +
                                    u"a1b2,2025-06-10T12:05:09Z,2025-06-10T12:05:10Z,Kite,Stripe,refund,"
                                    "production,-9.95,USD,-9.17,EUR,,\r\n"_qs);
}

TEST(CSVText, TimesMatchQtOverTheYears) {
    // The fixed seed yields the same 2,000 instants on each run, so a failure can be repeated.
    std::mt19937_64 random(9);
    QList<ExportRow> rows;
    QString expected = headerLine;
    for (int i = 0; i < 2'000; ++i) {
        // From year 1 to 9999, with fractions, including instants before 1970.
        const qint64 msecs = qint64(random() % 315'537'897'600'000ULL) - 62'135'596'800'000;
        ExportRow r = row();
        // St. John's has an offset that is not a whole number of hours, so the minutes must be
        // converted too.
        r.occurredAt = QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone("America/St_Johns"));
        r.receivedAt = r.occurredAt;
        rows.append(r);
        // Rounds down to the full second also before 1970, where % gives a negative remainder. For
        // -1 ms the inner sum is 999, the subtraction gives -1,000, and the time is 23:59:59 and
        // not 00:00:00.
        const QString time =
            QDateTime::fromMSecsSinceEpoch(msecs - ((msecs % 1'000) + 1'000) % 1'000, Qt::UTC)
                .toString(u"yyyy-MM-ddTHH:mm:ss'Z'"_qs);
        expected +=
            u"a1b2,"_qs + time + u',' + time + u",Kite,Stripe,refund,production,-9.95,USD,-9.17,EUR,,\r\n"_qs;
    }
    EXPECT_EQ(csvText(rows), expected);
}

TEST(CSVText, Amounts) {
    // German writes a decimal comma, so these rows show that the export keeps its point whatever
    // the current locale is.
    const CurrentLocale german("de_DE");
    struct AmountCase {
        qint64 minor;
        const char* currency;
        const char* text;
    };
    // The currency sets the number of decimals: two for USD, three for BHD, none for JPY. Small
    // values are padded with zeros, so 7 BHD units become 0.007. The smallest qint64 has no
    // positive counterpart, so the sign cannot be split off by plain negation.
    const AmountCase cases[] = {
        {250, "USD", "2.50"},
        {-5, "USD", "-0.05"},
        {-995, "EUR", "-9.95"},
        {0, "USD", "0.00"},
        {7, "BHD", "0.007"},
        {42, "JPY", "42"},
        {-42, "JPY", "-42"},
        {123'456'789, "USD", "1234567.89"},
        {std::numeric_limits<qint64>::min(), "USD", "-92233720368547758.08"},
        {std::numeric_limits<qint64>::max(), "JPY", "9223372036854775807"},
        {std::numeric_limits<qint64>::min(), "BHD", "-9223372036854775.808"},
    };
    for (const AmountCase& c : cases)
        EXPECT_EQ(csvAmount(c.minor, QString::fromLatin1(c.currency)), QLatin1String(c.text)) << c.minor;
}

TEST(CSVText, FloatingPointLiterals) {
    // Signed decimal and hexadecimal numbers, infinity and NaN count in either letter case, and so
    // does a value too large for a double such as -1e999.
    const char* numbers[] = {
        "-0.05",     "+1",    "-1.",   "-.5",  "-1e5",      "+1E-5", "-0x1p3",
        "-0X1.8P-2", "+0xff", "-0x.8", "-inf", "+INFINITY", "-NaN",  "-9223372036854775808",
        "-1e999"};
    // The whole text must be a number: a lone sign, an exponent without digits, spaces at either
    // end, a decimal comma and non-ASCII digits all fail.
    const char* texts[] = {"-",        "+",   "-.",   "-e5",     "-1e",  "-1e+", " -1",
                           "-1 ",      "-0x", "-0xg", "-0x1e5p", "-1,5", "-in",  "-nan(1)",
                           "-infinit", "--1", "-١",   "-1.2.3",  "-0x1p"};
    for (const char* number : numbers)
        EXPECT_TRUE(isFloatingPointLiteral(QString::fromUtf8(number))) << number;
    for (const char* text : texts)
        EXPECT_FALSE(isFloatingPointLiteral(QString::fromUtf8(text))) << text;
}

TEST(CSVText, FieldGuardAndQuoting) {
    struct FieldCase {
        QString text;
        QString field;
    };
    // A leading =, @, +, -, tab or carriage return gets an apostrophe unless the text is a number,
    // so +49 stays and +1 555 does not. The apostrophe is added before quoting and ends up inside
    // the quotes, as in "'=a,b". Quotes are added for commas, quotes and line breaks but not for a
    // tab, and a space before = needs no guard.
    const FieldCase cases[] = {
        {u""_qs, u""_qs},
        {u"plain"_qs, u"plain"_qs},
        {u"-0.05"_qs, u"-0.05"_qs},
        {u"+49"_qs, u"+49"_qs},
        {u"-"_qs, u"'-"_qs},
        {u"=SUM(A1)"_qs, u"'=SUM(A1)"_qs},
        {u"@cmd"_qs, u"'@cmd"_qs},
        {u"+1 555"_qs, u"'+1 555"_qs},
        {u"\t42"_qs, u"'\t42"_qs},
        {u"\r42"_qs, u"\"'\r42\""_qs},
        {u"=a,b"_qs, u"\"'=a,b\""_qs},
        {u"a,b"_qs, u"\"a,b\""_qs},
        {u"say \"hi\""_qs, u"\"say \"\"hi\"\"\""_qs},
        {u"line\nbreak"_qs, u"\"line\nbreak\""_qs},
        {u"cr\ronly"_qs, u"\"cr\ronly\""_qs},
        {u"'=quoted"_qs, u"'=quoted"_qs},
        {u" =lead"_qs, u" =lead"_qs},
    };
    for (const FieldCase& c : cases)
        EXPECT_EQ(csvField(c.text), c.field) << c.text.toStdString();
}

TEST(CSVText, PythonReadsTheSameCells) {
    QList<ExportRow> rows;
    ExportRow tricky = row();
    tricky.app = u"=HYPERLINK(\"x\"),1"_qs;
    tricky.product = u"Pro \"Max\"\nline\rtwo, three"_qs;
    tricky.country = u"DE"_qs;
    rows.append(tricky);
    ExportRow plain = row();
    plain.app = u"Caf\u00e9 \U0001F600"_qs;
    plain.amount = {7, u"BHD"_qs};
    plain.baseAmount = {std::numeric_limits<qint64>::min(), u"JPY"_qs};
    plain.product = u"\t12"_qs;
    rows.append(plain);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"sales.csv"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(csvText(rows).toUtf8());
    // Closing writes out the buffered bytes; the Python process started next might otherwise read
    // an incomplete file.
    file.close();

    QProcess python;
    // With newline='' Python leaves line ends as they are, so the line feed and carriage return
    // inside the product field reach the parser unchanged. JSON then brings the cells back without
    // a second CSV parser.
    python.start(u"python3"_qs, {u"-c"_qs,
                                 u"import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f))))"_qs,
                                 path});
    ASSERT_TRUE(python.waitForFinished(30'000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray cells = QJsonDocument::fromJson(python.readAllStandardOutput()).array();

    // Quotes are gone after parsing, but the guarding apostrophe is part of the cell and stays.
    // trimmed() takes the line end off the header before it is split.
    const QStringList expected[] = {
        headerLine.trimmed().split(u','),
        {u"a1b2"_qs, u"2025-06-10T12:05:09Z"_qs, u"2025-06-10T12:05:10Z"_qs, u"'=HYPERLINK(\"x\"),1"_qs,
         u"Stripe"_qs, u"refund"_qs, u"production"_qs, u"-9.95"_qs, u"USD"_qs, u"-9.17"_qs, u"EUR"_qs,
         u"DE"_qs, u"Pro \"Max\"\nline\rtwo, three"_qs},
        {u"a1b2"_qs, u"2025-06-10T12:05:09Z"_qs, u"2025-06-10T12:05:10Z"_qs, u"Caf\u00e9 \U0001F600"_qs,
         u"Stripe"_qs, u"refund"_qs, u"production"_qs, u"0.007"_qs, u"BHD"_qs, u"-9223372036854775808"_qs,
         u"JPY"_qs, u""_qs, u"'\t12"_qs},
    };
    // A wrong row count ends the test here, before the rows are indexed.
    ASSERT_EQ(cells.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        QStringList got;
        for (const QJsonValue& cell : cells[i].toArray())
            got.append(cell.toString());
        EXPECT_EQ(got, expected[i]) << i;
    }
}

} // namespace
