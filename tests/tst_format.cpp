/*
 * Checks text helpers against fixed tables: the MD5 digest with its own UTF-8 step, padding, and
 * the clock text made from seconds. The results depend only on the arguments, so most tests are a
 * _data function and a single comparison. The exception is the time stamp, which depends on the
 * clock and the time zone; its test changes the TZ variable of the whole process and puts it back
 * before it checks anything.
 */
#include "MD5.h"
#include "Utility.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <ctime>
#include <limits>

// The password digest, the fill helper, the clock text and the time stamp.
class TestFormat : public QObject {
    Q_OBJECT

    static QString fromUnits(std::initializer_list<char16_t> units) {
        // Takes raw UTF-16 units, so that strings with half a surrogate pair can be built. These
        // have no valid UTF-8 form from which fromUtf8 could make them.
        QString s;
        for (char16_t u : units)
            s.append(QChar(u));
        return s;
    }

private slots:
    void digest_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The test suite of RFC 1321.
        QTest::newRow("empty") << ""
                               << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("a") << "a"
                           << "0cc175b9c0f1b6a831c399e269772661";
        QTest::newRow("abc") << "abc"
                             << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("message digest") << "message digest"
                                        << "f96b697d7cb7938d525a2f31aaf161d0";
        QTest::newRow("alphabet") << "abcdefghijklmnopqrstuvwxyz"
                                  << "c3fcd3d76192e4007dfb496cca67e13b";
        QTest::newRow("alphanumeric")
            << "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
            << "d174ab98d277d9f5a5611c2c9f419d9f";
        QTest::newRow("digits") << "1234567890123456789012345678901234567890123456789012345678901"
                                   "2345678901234567890"
                                << "57edf4a22be3c955ac49da2e2107b67a";
        // Beyond ASCII: the digest of the UTF-8 bytes spelled out.
        const auto md5 = [](const QByteArray &bytes) {
            return QString::fromLatin1(
                QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
        };
        QTest::newRow("latin") << QString::fromUtf8("pässwörd") << md5("p\xC3\xA4ssw\xC3\xB6rd");
        // The literal is split because a hex escape takes in all hex digits that follow: "\xAC100"
        // would be read as one escape.
        QTest::newRow("euro") << QString::fromUtf8("€100")
                              << md5("\xE2\x82\xAC"
                                     "100");
        QTest::newRow("surrogate pair") << QString::fromUtf8("x😀") << md5("x\xF0\x9F\x98\x80");
        // A surrogate without its partner is encoded by itself in three bytes: 0xD83D splits into
        // the bits 1101, 100000 and 111101, which gives ED A0 BD. It is neither dropped nor
        // replaced.
        QTest::newRow("lone high surrogate") << fromUnits({u'a', 0xD83D, u'b'})
                                             << md5("a\xED\xA0\xBD"
                                                    "b");
        QTest::newRow("lone low surrogate at end")
            << fromUnits({u'a', 0xDE00}) << md5("a\xED\xB8\x80");
        // A low surrogate followed by a high one is no pair, so each half gets its own three
        // bytes.
        QTest::newRow("pair reversed")
            << fromUnits({0xDE00, 0xD83D}) << md5("\xED\xB8\x80\xED\xA0\xBD");
        QTest::newRow("high surrogate at end") << fromUnits({0xD800}) << md5("\xED\xA0\x80");
    }
    void digest() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString digest = MD5::encrypt(text);
        QCOMPARE(digest, expected);
        // 16 bytes must always give 32 lower-case digits, so a byte below 0x10 keeps its zero. The
        // digest of "a", which begins with "0c", would otherwise be a digit short.
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
        QVERIFY(hex.match(digest).hasMatch());
    }

    // Our own UTF-8 step agrees with Qt's wherever Qt's is defined.
    void utf8AgreesWithQt_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << "plain";
        QTest::newRow("two bytes") << QString::fromUtf8("ñandú");
        QTest::newRow("three bytes") << QString::fromUtf8("日本語 €");
        QTest::newRow("four bytes") << QString::fromUtf8("𝄞😀🇧🇷");
        // The first and last characters of each encoded length: U+007F, U+0080 and U+07FF, U+0800
        // and U+FFFF, U+10000 and U+10FFFF. Lone surrogates have no row here, as the two
        // conversions need not agree on them.
        QTest::newRow("edges") << QString::fromUtf8("\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"
                                                    "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
    }
    void utf8AgreesWithQt() {
        QFETCH(QString, text);
        QCOMPARE(MD5::utf8Bytes(text), text.toUtf8());
    }

    void strPad_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one digit") << "7" << 2 << "0"
                                   << "left"
                                   << "07";
        QTest::newRow("two digits") << "12" << 2 << "0"
                                    << "left"
                                    << "12";
        // The width is a minimum; longer text is not cut.
        QTest::newRow("three digits") << "123" << 2 << "0"
                                      << "left"
                                      << "123";
        QTest::newRow("empty") << "" << 2 << "0"
                               << "left"
                               << "00";
        QTest::newRow("right") << "7" << 2 << "0"
                               << "right"
                               << "70";
        // Only the exact word "left" fills in front. Anything else, even "LEFT", fills at the end.
        QTest::newRow("any other direction") << "7" << 3 << "0"
                                             << "LEFT"
                                             << "700";
        // The fill is added whole until the width is reached, so the result can be longer than
        // asked: "7" has 1 character, "ab7" has 3, still under 4, and "abab7" has 5.
        QTest::newRow("long fill") << "7" << 4 << "ab"
                                   << "left"
                                   << "abab7";
        QTest::newRow("zero width") << "7" << 0 << "0"
                                    << "left"
                                    << "7";
        QTest::newRow("negative width") << "7" << -3 << "0"
                                        << "left"
                                        << "7";
        // An empty fill can never bring the text up to the width, so the text must come back as it
        // is and not be filled in an endless loop.
        QTest::newRow("empty fill") << "7" << 2 << ""
                                    << "left"
                                    << "7";
    }
    void strPad() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, fill);
        QFETCH(QString, direction);
        QFETCH(QString, expected);
        QCOMPARE(Utility::strPad(text, width, fill, direction), expected);
    }

    void clockText_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("75") << 75.0 << "00:01:15";
        QTest::newRow("75.9 rounds down") << 75.9 << "00:01:15";
        QTest::newRow("3661") << 3661.0 << "01:01:01";
        // Whole days are dropped, so the hours stay between 00 and 23: 90061 seconds are 86400
        // plus 3661 and show 01:01:01.
        QTest::newRow("a whole day") << 86400.0 << "00:00:00";
        QTest::newRow("a day and more") << 90061.0 << "01:01:01";
        QTest::newRow("last second of a day") << 86399.0 << "23:59:59";
        QTest::newRow("zero") << 0.0 << "00:00:00";
        QTest::newRow("just under a minute") << 59.999 << "00:00:59";
        QTest::newRow("-1 counts back from midnight") << -1.0 << "23:59:59";
        // Negative values wrap round into the day as well: -90061 plus two days of 86400 is 82739,
        // which is 22:58:59. A plain % keeps the minus sign in C++ and would not give this.
        QTest::newRow("-90061") << -90061.0 << "22:58:59";
        // Rounds towards the lower number and not towards zero: -3600.5 becomes -3601, and a day
        // later that is 82799, or 22:59:59.
        QTest::newRow("-3600.5 rounds down too") << -3600.5 << "22:59:59";
        // Too large for a 32-bit int, so the days must be taken off in a wider type; 6400 seconds
        // remain.
        QTest::newRow("huge") << 1e12 << "01:46:40";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "00:00:00";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "00:00:00";
    }
    void clockText() {
        QFETCH(double, seconds);
        QFETCH(QString, expected);
        QCOMPARE(Utility::formatClockText(seconds), expected);
    }

    // Local clock fields read as UTC: the true epoch time plus the zone's offset.
    void epochNumber_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<qint64>("offsetMs");
        QTest::newRow("utc") << QByteArray("UTC0") << qint64(0);
        // In a TZ value the sign is the reverse of the usual one: -05:30 lies east of UTC, so
        // local time is 5.5 hours ahead, which is 19800000 ms.
        QTest::newRow("east of utc") << QByteArray("XYZ-05:30") << qint64(19800000);
        QTest::newRow("west of utc") << QByteArray("XYZ+03") << qint64(-10800000);
    }
    void epochNumber() {
        QFETCH(QByteArray, zone);
        QFETCH(qint64, offsetMs);
        const QByteArray old = qgetenv("TZ");
        qputenv("TZ", zone);
        // Makes the C library read the changed TZ; setting the variable alone need not be enough.
        tzset();
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const double stamp = Utility::getEpochNumber();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        // The old zone is restored before the checks, because a failing check leaves the function
        // at once and later tests would run in the wrong zone. isNull tells a variable that was
        // not set from one that was set but empty.
        if (old.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", old);
        tzset();
        QCOMPARE(stamp, std::floor(stamp)); // whole milliseconds
        // The stamp cannot be known exactly, so it has to lie between the two clock readings taken
        // around the call, both moved by the offset of the zone. On failure the message shows how
        // many milliseconds it is away from the first.
        QVERIFY2(stamp >= double(before + offsetMs) && stamp <= double(after + offsetMs),
                 qPrintable(QString::number(qint64(stamp) - before - offsetMs)));
    }
};

QTEST_MAIN(TestFormat)
#include "tst_format.moc"
