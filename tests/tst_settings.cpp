/*
 * Checks UserSettings as a record on its own, together with the language table that its language
 * code refers to. Rows are built in memory as maps from column name to stored value and handed to
 * UserSettings::fromRow; the result is read back by property name through Qt's meta-object, so
 * that one comparison can cover a whole record. defaults() is the shared yardstick: a fresh
 * record, the record of an empty row, and the fields a one-column row does not touch are all held
 * against it. Each _data slot feeds the slot of the same name, and no record outlives a single
 * run.
 */
#include "Constants.h"
#include "UserSettings.h"
#include "Utility.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>
#include <memory>

// The operator settings record: defaults, filling from a stored row, change notices, and the
// interface language lookup.
class TestSettings : public QObject {
    Q_OBJECT

    // Every field of a record, by property name, as variants of the field's own type.
    static QVariantMap fields(const UserSettings &s) {
        // Starting at propertyOffset() leaves out what is inherited, such as QObject's objectName.
        // A property newly added to the record therefore appears here by itself and has to be
        // entered in defaults() as well.
        QVariantMap out;
        const QMetaObject *mo = s.metaObject();
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
            out.insert(QString::fromLatin1(mo->property(i).name()), mo->property(i).read(&s));
        return out;
    }

    // The literal types count as much as the values: 15000u makes an unsigned variant, and
    // newRecordHoldsTheDefaults compares the types too.
    static QVariantMap defaults() {
        return {
            {"id", 0},
            {"serverURL", QString()},
            {"serverPath", QString()},
            {"accountName", QString()},
            {"username", QString()},
            {"password", QString()},
            {"autoReconnectFlag", false},
            {"skipLoginDialogFlag", false},
            {"savePasswordFlag", false},
            {"visitorTrackingTimerInterval", 15000u},
            {"userTimerInterval", 15000u},
            {"chatTimerInterval", 10000u},
            {"soundAlertOnNewChatRequestFlag", true},
            {"soundAlertWhenNewChatMsgArrivedFlag", true},
            {"screenLightFlag", true},
            {"selectedLanguageCode", QStringLiteral("en")},
        };
    }

private slots:
    void newRecordHoldsTheDefaults() {
        UserSettings s;
        const QVariantMap actual = fields(s);
        const QVariantMap expected = defaults();
        // Both key lists come sorted from a QMap, so this fails on a property that was added,
        // dropped or renamed. The loop below walks the expected keys only and would not notice an
        // extra one.
        QCOMPARE(actual.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // Variants of different number types can compare equal, int 15000 and unsigned 15000u
            // for instance, so the type needs a check of its own.
            QCOMPARE(actual.value(it.key()).metaType(), it->metaType());
            QCOMPARE(actual.value(it.key()), *it);
        }
    }

    void rowWithoutAnyColumnGivesTheFallbacks() {
        // Held in a unique_ptr because a failing QCOMPARE returns from the slot at once; the
        // record is freed on that path too.
        std::unique_ptr<UserSettings> s(UserSettings::fromRow({}));
        QCOMPARE(fields(*s), defaults());
    }

    // One column and its stored value go in, one property and its value come out. The values
    // travel as variants so that integers, doubles, texts and nulls fit one table.
    void rowConversion_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");

        // A literal passed here keeps its own type inside the variant, which is why the intervals
        // are written 20000u and not 20000: rowConversion compares types.
        const auto row = [](const char *name, const char *column, const QVariant &stored,
                            const char *field, const QVariant &expected) {
            QTest::newRow(name) << QString::fromLatin1(column) << stored
                                << QString::fromLatin1(field) << expected;
        };
        // Has a type but no value. It stands for a column that is present and null, which the rows
        // below tell apart from a column that is absent.
        const QVariant null = QVariant(QMetaType::fromType<QString>());

        // The row id.
        row("id integer", "id", QVariant(qint64(7)), "id", 7);
        // Only a whole number that fits gives an id. A fraction, a text, even "7", and a null all
        // give 0, whereas an interval column does read numeric text.
        row("id whole double", "id", 7.0, "id", 7);
        row("id fraction", "id", 7.5, "id", 0);
        row("id text", "id", QStringLiteral("7"), "id", 0);
        row("id null", "id", null, "id", 0);
        row("id beyond 32 bits", "id", QVariant(qint64(1) << 40), "id", 0);

        // Texts stay as stored.
        row("text untrimmed", "server_url", QStringLiteral("  http://a/ "), "serverURL",
            QStringLiteral("  http://a/ "));
        row("text quotes", "server_path", QStringLiteral("it's \"x\"/"), "serverPath",
            QStringLiteral("it's \"x\"/"));
        // Equal to a null QString, because Qt's string comparison does not distinguish null from
        // empty.
        row("text empty", "account_name", QStringLiteral(""), "accountName", QString());
        row("text number", "user_name", QVariant(qint64(42)), "username", QStringLiteral("42"));
        row("password column", "password", QStringLiteral("p w"), "password",
            QStringLiteral("p w"));
        row("language", "lang_code", QStringLiteral("pt"), "selectedLanguageCode",
            QStringLiteral("pt"));
        // A null language ends up at the same "en" as a missing column. Intervals and flags do not
        // work that way: their null has a result of its own, shown further down.
        row("language null", "lang_code", null, "selectedLanguageCode", QStringLiteral("en"));

        // Intervals: unsigned 32-bit, fraction dropped, modulo 2^32, non-numbers 0.
        row("interval integer", "chat_timer_interval", QVariant(qint64(20000)), "chatTimerInterval",
            20000u);
        row("interval 15000.5", "user_timer_interval", 15000.5, "userTimerInterval", 15000u);
        // 2^32 + 5 is 4294967301; taking away 4294967296 leaves 5.
        row("interval modulo 2^32", "visitor_tracking_interval", QVariant((qint64(1) << 32) + 5),
            "visitorTrackingTimerInterval", 5u);
        // The fraction goes first, then the modulo: 4294967301.75 becomes 4294967301, which leaves
        // 5.
        row("interval modulo 2^32 double", "visitor_tracking_interval", 4294967301.75,
            "visitorTrackingTimerInterval", 5u);
        // 2^60 is a multiple of 2^32, so only 1234567 remains. A detour through double would spoil
        // it: at that size doubles lie 256 apart, and the nearest one would leave 1234688.
        row("interval far beyond 2^53", "chat_timer_interval",
            QVariant((qint64(1) << 60) + 1234567), "chatTimerInterval", 1234567u);
        row("interval negative", "chat_timer_interval", QVariant(qint64(-1)), "chatTimerInterval",
            4294967295u);
        // Cut toward zero, -0.5 is 0. Rounding down would make it -1, and that wraps to 4294967295
        // as in the row above.
        row("interval negative fraction", "chat_timer_interval", -0.5, "chatTimerInterval", 0u);
        row("interval numeric text", "chat_timer_interval", QStringLiteral("12000"),
            "chatTimerInterval", 12000u);
        row("interval text", "chat_timer_interval", QStringLiteral("soon"), "chatTimerInterval",
            0u);
        row("interval empty text", "chat_timer_interval", QStringLiteral(""), "chatTimerInterval",
            0u);
        // Null gives 0 and not the fallback of 10000, which is kept for a row that lacks the
        // column.
        row("interval null", "chat_timer_interval", null, "chatTimerInterval", 0u);
        row("interval infinite", "chat_timer_interval", std::numeric_limits<double>::infinity(),
            "chatTimerInterval", 0u);
        row("interval nan", "chat_timer_interval", std::nan(""), "chatTimerInterval", 0u);

        // Flags: 0 false, anything else true, non-numbers included.
        row("flag 0", "auto_re_connect", QVariant(qint64(0)), "autoReconnectFlag", false);
        row("flag 1", "auto_re_connect", QVariant(qint64(1)), "autoReconnectFlag", true);
        row("flag 2", "skip_login_dialog", QVariant(qint64(2)), "skipLoginDialogFlag", true);
        row("flag -1", "skip_login_dialog", QVariant(qint64(-1)), "skipLoginDialogFlag", true);
        row("flag 0.0", "screen_light", 0.0, "screenLightFlag", false);
        // Tested against zero as it stands: cut to an integer first, 0.25 would turn into 0 and
        // the flag into false.
        row("flag 0.25", "save_password", 0.25, "savePasswordFlag", true);
        row("flag text 0", "screen_light", QStringLiteral("0"), "screenLightFlag", false);
        row("flag text", "save_password", QStringLiteral("no"), "savePasswordFlag", true);
        // The text is read as a number, not as a word, so "false" is a non-number and counts as
        // true, while the text "0" above is false. QVariant::toBool() would give false for both.
        row("flag text false", "save_password", QStringLiteral("false"), "savePasswordFlag", true);
        // Null counts as a non-number and sets the flag, although a row without this column leaves
        // it false.
        row("flag null", "save_password", null, "savePasswordFlag", true);
        row("flag sound request 0", "sound_alert_on_new_chat_request", QVariant(qint64(0)),
            "soundAlertOnNewChatRequestFlag", false);
        row("flag sound message 0", "sound_alert_on_new_msg_arrived", QVariant(qint64(0)),
            "soundAlertWhenNewChatMsgArrivedFlag", false);
    }
    void rowConversion() {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);

        std::unique_ptr<UserSettings> s(UserSettings::fromRow({{column, stored}}));
        // An unknown property name yields an invalid variant, so a misspelt field in the table
        // fails at the type comparison.
        const QVariant actual = s->property(field.toLatin1());
        QCOMPARE(actual.metaType(), expected.metaType());
        QCOMPARE(actual, expected);
        // Nothing else moves off its fallback.
        QVariantMap others = fields(*s);
        // The field under test is taken out of both maps; a column that landed in a second
        // property as well would show up in what remains.
        others.remove(field);
        QVariantMap fallbacks = defaults();
        fallbacks.remove(field);
        QCOMPARE(others, fallbacks);
    }

    // A row lacking a column keeps that field's own fallback; the two kinds of flag differ.
    void missingColumnFallbacks_data() {
        // Each expected value differs from what the full row in missingColumnFallbacks holds for
        // that column, 10000 against 2 for the chat interval, so it can only come from the
        // fallback.
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("save_password") << "save_password"
                                       << "savePasswordFlag" << QVariant(false);
        QTest::newRow("screen_light") << "screen_light"
                                      << "screenLightFlag" << QVariant(true);
        QTest::newRow("sound_alert_on_new_msg_arrived")
            << "sound_alert_on_new_msg_arrived"
            << "soundAlertWhenNewChatMsgArrivedFlag" << QVariant(true);
        QTest::newRow("chat_timer_interval") << "chat_timer_interval"
                                             << "chatTimerInterval" << QVariant(10000u);
        QTest::newRow("lang_code") << "lang_code"
                                   << "selectedLanguageCode" << QVariant(QStringLiteral("en"));
    }
    void missingColumnFallbacks() {
        QFETCH(QString, missing);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        // Every other column holds the opposite of a default.
        QVariantMap row{{"id", qint64(3)},
                        {"server_url", "u"},
                        {"server_path", "p"},
                        {"account_name", "a"},
                        {"user_name", "n"},
                        {"password", "w"},
                        {"auto_re_connect", qint64(1)},
                        {"skip_login_dialog", qint64(1)},
                        {"save_password", qint64(1)},
                        {"visitor_tracking_interval", qint64(1)},
                        {"chat_timer_interval", qint64(2)},
                        {"user_timer_interval", qint64(3)},
                        {"sound_alert_on_new_chat_request", qint64(0)},
                        {"sound_alert_on_new_msg_arrived", qint64(0)},
                        {"screen_light", qint64(0)},
                        {"lang_code", "es"}};
        row.remove(missing);
        std::unique_ptr<UserSettings> s(UserSettings::fromRow(row));
        QCOMPARE(s->property(field.toLatin1()), expected);
        // The id is still read from the row, so one missing column does not make the whole record
        // fall back.
        QCOMPARE(s->id(), 3);
    }

    // "other" has to differ from the default, or the write would count as no change. "bound" tells
    // whether the property has a notify signal; the id, the three intervals and the language code
    // have none.
    void changeNotices_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("other");
        QTest::addColumn<bool>("bound");

        QTest::newRow("serverURL") << "serverURL" << QVariant(QStringLiteral("http://x")) << true;
        QTest::newRow("serverPath") << "serverPath" << QVariant(QStringLiteral("/c/")) << true;
        QTest::newRow("accountName") << "accountName" << QVariant(QStringLiteral("acme")) << true;
        QTest::newRow("username") << "username" << QVariant(QStringLiteral("ann")) << true;
        QTest::newRow("password") << "password" << QVariant(QStringLiteral("pw")) << true;
        QTest::newRow("autoReconnectFlag") << "autoReconnectFlag" << QVariant(true) << true;
        QTest::newRow("skipLoginDialogFlag") << "skipLoginDialogFlag" << QVariant(true) << true;
        QTest::newRow("savePasswordFlag") << "savePasswordFlag" << QVariant(true) << true;
        QTest::newRow("soundAlertOnNewChatRequestFlag")
            << "soundAlertOnNewChatRequestFlag" << QVariant(false) << true;
        QTest::newRow("soundAlertWhenNewChatMsgArrivedFlag")
            << "soundAlertWhenNewChatMsgArrivedFlag" << QVariant(false) << true;
        QTest::newRow("screenLightFlag") << "screenLightFlag" << QVariant(false) << true;
        QTest::newRow("id") << "id" << QVariant(9) << false;
        QTest::newRow("visitorTrackingTimerInterval")
            << "visitorTrackingTimerInterval" << QVariant(1000u) << false;
        QTest::newRow("userTimerInterval") << "userTimerInterval" << QVariant(2000u) << false;
        QTest::newRow("chatTimerInterval") << "chatTimerInterval" << QVariant(3000u) << false;
        QTest::newRow("selectedLanguageCode")
            << "selectedLanguageCode" << QVariant(QStringLiteral("es")) << false;
    }
    void changeNotices() {
        QFETCH(QString, field);
        QFETCH(QVariant, other);
        QFETCH(bool, bound);

        UserSettings s;
        // indexOfProperty() gives -1 for an unknown name, and the property at -1 is invalid, which
        // the next check catches.
        const QMetaProperty property =
            s.metaObject()->property(s.metaObject()->indexOfProperty(field.toLatin1()));
        QVERIFY(property.isValid());
        QCOMPARE(property.hasNotifySignal(), bound);
        const QVariant before = property.read(&s);

        QSignalSpy changed(&s, &UserSettings::settingChanged);
        // Stays empty for an unbound field, since there is no notify signal to spy on; hence the
        // test of the pointer before its use.
        std::unique_ptr<QSignalSpy> own;
        if (bound)
            own = std::make_unique<QSignalSpy>(&s, property.notifySignal());

        // The value it already holds: nothing.
        QVERIFY(property.write(&s, before));
        QVERIFY(changed.isEmpty());
        if (own)
            QVERIFY(own->isEmpty());

        // A different value is stored; only a bound field tells of it.
        QVERIFY(property.write(&s, other));
        QCOMPARE(property.read(&s), other);
        if (!bound) {
            QVERIFY(changed.isEmpty());
            return;
        }
        QCOMPARE(own->size(), 1);
        QCOMPARE(changed.size(), 1);
        // The notice carries the property name, the old value and the new value, in that order.
        QCOMPARE(changed.at(0).at(0).toString(), field);
        QCOMPARE(changed.at(0).at(1), before);
        QCOMPARE(changed.at(0).at(2), other);

        // Again the same value: still one notice.
        QVERIFY(property.write(&s, other));
        QCOMPARE(changed.size(), 1);
    }

    // The value is in place when observers hear of it.
    void observerSeesTheNewValue() {
        UserSettings s;
        QString seen;
        // The slot runs inside setServerURL, as both objects live in one thread, so "seen" holds
        // what the getter returned at the moment of the notice.
        connect(&s, &UserSettings::settingChanged, this, [&] { seen = s.serverURL(); });
        s.setServerURL(QStringLiteral("http://chat.example"));
        QCOMPARE(seen, QStringLiteral("http://chat.example"));
    }

    void observerOperations() {
        UserSettings s;
        QVERIFY(!s.hasObservers());
        const auto c = connect(&s, &UserSettings::settingChanged, this, [] {});
        QVERIFY(s.hasObservers());
        disconnect(c);
        QVERIFY(!s.hasObservers());
    }

    void languageLookup_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("locale");

        QTest::newRow("en") << "en"
                            << "English"
                            << "en_US";
        QTest::newRow("es") << "es"
                            << "Spanish"
                            << "es_ES";
        QTest::newRow("pt") << "pt"
                            << "Portuguese"
                            << "pt_BR";
        // Codes match exactly: neither case nor surrounding blanks are evened out. An empty
        // language column in this table means that no entry is expected.
        QTest::newRow("upper case") << "ES" << QString() << QString();
        QTest::newRow("untrimmed") << " es" << QString() << QString();
        QTest::newRow("empty") << "" << QString() << QString();
        QTest::newRow("blanks") << " \t " << QString() << QString();
        QTest::newRow("absent") << QString() << QString() << QString();
        QTest::newRow("unknown") << "fr" << QString() << QString();
    }
    void languageLookup() {
        QFETCH(QString, code);
        QFETCH(QString, language);
        QFETCH(QString, locale);
        const std::optional<LanguageObj> entry = Utility::getLanguageObjByLanguageCode(code);
        QCOMPARE(entry.has_value(), !language.isEmpty());
        if (!entry)
            return;
        QCOMPARE(entry->language, language);
        QCOMPARE(entry->language_code, code);
        QCOMPARE(entry->locale(), locale);
    }

    // The language picker shows the list in this order.
    void languageListOrder() {
        // An entry's position doubles as its index in the picker, so reordering the list changes
        // which language an index stands for.
        QStringList names;
        for (const LanguageObj &entry : Constants::MULTI_LANGUAGE_LIST)
            names << entry.language;
        QCOMPARE(names, (QStringList{"English", "Spanish", "Portuguese"}));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
